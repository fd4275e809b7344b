# Two entry points for a fresh Debian 12 machine:
#   make run   installs the dependencies, builds and starts Quorvel
#   make test  installs the dependencies, builds and runs every test
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Let ccache share results between clones in different folders.
export CCACHE_BASEDIR := $(CURDIR)

.PHONY: deps configure build run test test-asan fuzz bench package clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	bash scripts/run.sh $(ARGS)

test: build
	bash scripts/test.sh $(BUILD_DIR)

# The suite built with AddressSanitizer and UndefinedBehaviorSanitizer, in its own folder. Slow
# (a full build of its own, tests several times slower), so not part of `make test`.
ASAN_DIR ?= build-asan
test-asan: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
	cmake --build $(ASAN_DIR) -j $(JOBS)
	# libVLC's adaptive-streaming plugin frees with free() what it made with new (inside the
	# plugin, not in this program): that one kind of report is off.
	ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:alloc_dealloc_mismatch=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  bash scripts/test.sh $(ASAN_DIR)

# The parsers of outside input under libFuzzer with AddressSanitizer (clang), each for
# FUZZ_SECONDS, starting from its seed corpus; crashes are kept under $(FUZZ_DIR)/crashes/.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 300
fuzz: deps
	bash scripts/fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(JOBS)

bench: build
	build/bin/decode-bench
	build/bin/catalogue-bench
	build/bin/download-bench
	build/bin/zap-bench
	sh tests/support/with-xvfb.sh build/bin/render-bench
	build/bin/ui-stall-bench
	build/bin/home-rows-bench
	build/bin/timeshift-bench
	build/bin/search-bench
	build/bin/home-start-bench
	build/bin/ondemand-list-bench
	build/bin/live-bench
	build/bin/own-list-bench
	build/bin/playlist-bench

# A Debian package of the program in $(BUILD_DIR) (quorvel_<version>_<arch>.deb).
package: build
	cmake --build $(BUILD_DIR) --target package

clean:
	rm -rf $(BUILD_DIR)
