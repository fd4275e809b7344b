#!/usr/bin/env bash
# Installs everything Quorvel needs to build, run and test on Debian 12.
# This script is the one place that knows the package list.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  # Qt 6.4 and friends
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtqml-workerscript
  qml6-module-qttest qt6-wayland qt6-qpa-plugins libgl-dev libqt6opengl6-dev libwayland-dev
  # the desktop's file chooser (the playlist file)
  qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel
  # the QtQml types described for qmllint (Timer, Connections, ListModel)
  qml6-module-qtqml qml6-module-qtqml-models
  # async, JSON, crypto, secrets
  qcoro-qt6-dev libsimdjson-dev nlohmann-json3-dev libsodium-dev libsecret-1-dev
  # the programme guide store (SQLite) and compressed XMLTV guides (zlib)
  libsqlite3-dev zlib1g-dev
  # demo panel media, made at build time
  ffmpeg
  # media engines: libmpv, libVLC 3 and Qt Multimedia (its FFmpeg backend)
  libmpv-dev libvlc-dev vlc-plugin-base qt6-multimedia-dev qml6-module-qtmultimedia
  # fonts bundled into the program; Arabic and Devanagari fall back to the system fonts
  fonts-roboto-unhinted fonts-material-design-icons-iconfont fonts-dejavu-core fonts-lohit-deva
  # tests and benchmarks (clang-query: the check for temporaries handed to coroutines)
  clang-tools-14 libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libxcb1-dev x11-utils curl python3 dbus-daemon
  # a window manager on the test display, as on a user's desktop
  openbox
  # the desktop's accessibility bus, where a test listens as a screen reader (AT-SPI)
  at-spi2-core
  # a Wayland compositor (headless) for the tests on Wayland
  weston
  # a real DLNA renderer for the casting tests (on a private network of namespaces), with the
  # GStreamer plug-ins it needs to play the demo media
  gmediarender gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav iproute2
  # desktop languages the tests run under, and test certificates for the TLS tests
  locales openssl time xdotool
  # packaging: the Debian package's dependencies and the desktop files' validators
  dpkg-dev file desktop-file-utils appstream
)

SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "install-deps: installing ${#missing[@]} packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "install-deps: all packages present"
fi

# The suite also runs under ordinary desktop languages: make sure their locale data exists.
wanted_locales=(en_US.UTF-8 de_DE.UTF-8)
generate=0
for l in "${wanted_locales[@]}"; do
  short="$(echo "$l" | sed 's/UTF-8/utf8/')"
  locale -a 2>/dev/null | grep -qx "$short" && continue
  generate=1
  if ! grep -q "^$l UTF-8" /etc/locale.gen 2>/dev/null; then
    echo "$l UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
done
if [ "$generate" = 1 ]; then
  echo "install-deps: generating locales ${wanted_locales[*]}"
  $SUDO locale-gen
fi
