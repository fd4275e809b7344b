#!/usr/bin/env python3
"""Finds calls that hand a temporary to a coroutine.

GCC 12 destroys a temporary passed as a coroutine's argument twice, and a temporary bound to a
coroutine's reference parameter is gone after the coroutine's first suspension. Every argument of
a coroutine (a function of ours returning QCoro::Task) must therefore be a named object: a local,
a member, std::move of one. This check asks clang-query, with the build's compile commands, for
every argument that is a temporary of a class with a destructor (or any temporary bound to a
reference), in every source file of the program, its tools, benchmarks and tests. A copy of an
object that lives on (a local, a member, an element a call returns by reference) is no temporary.
Exit status 1 when it found any.

Usage: check-coroutine-arguments.py BUILD_DIR [SOURCE_FILE...]
"""
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

QUERY = r"""
set output diag
set bind-root false
let named ignoringParenImpCasts(anyOf(declRefExpr(), memberExpr(), unaryOperator(hasOperatorName("*")), cxxThisExpr(), callExpr(callee(functionDecl(returns(referenceType()))))))
let temporary ignoringParenImpCasts(anyOf(materializeTemporaryExpr(), cxxFunctionalCastExpr(has(cxxBindTemporaryExpr())), cxxBindTemporaryExpr(unless(has(cxxConstructExpr(hasArgument(0, named)))))))
let ours functionDecl(returns(qualType(hasDeclaration(namedDecl(hasName("::QCoro::Task"))))), isExpansionInFileMatching("/(src|tests|tools|host|bench)/"))
match callExpr(callee(ours), forEachArgumentWithParam(expr(temporary).bind("temporary"), parmVarDecl()))
match cxxMemberCallExpr(callee(ours), forEachArgumentWithParam(expr(temporary).bind("temporary"), parmVarDecl()))
"""

FOUND = re.compile(r'^(?P<place>\S+:\d+:\d+): note: "temporary" binds here')


def clang_query():
    for name in ("clang-query", "clang-query-14", "clang-query-15", "clang-query-16"):
        path = shutil.which(name)
        if path:
            return path
    sys.exit("clang-query is missing: it comes with the clang-tools package")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    # GCC's own switches that clang does not know.
    for command in commands:
        command["command"] = command["command"].replace(" -fcoroutines", "")
    wanted = [os.path.abspath(p) for p in sys.argv[2:]]
    ours = tuple(os.path.join(root, folder) + os.sep for folder in ("src", "tests", "tools", "host", "bench"))
    files = sorted({c["file"] for c in commands if c["file"].startswith(ours) and (not wanted or c["file"] in wanted)})
    tool = clang_query()
    with tempfile.TemporaryDirectory() as scratch:
        with open(os.path.join(scratch, "compile_commands.json"), "w", encoding="utf-8") as f:
            json.dump(commands, f)
        query = os.path.join(scratch, "query")
        with open(query, "w", encoding="utf-8") as f:
            f.write(QUERY)

        def run(path):
            done = subprocess.run([tool, "-p", scratch, "-f", query, path], capture_output=True, text=True)
            places, lines = set(), done.stdout.splitlines()
            for i, line in enumerate(lines):
                m = FOUND.match(line)
                if m:
                    code = lines[i + 1].strip() if i + 1 < len(lines) else ""
                    places.add(f"{os.path.relpath(m.group('place').split(':')[0], root)}:{':'.join(m.group('place').split(':')[1:])}: {code}")
            broken = done.returncode != 0 and not places and "error:" in done.stderr
            return path, places, done.stderr if broken else ""

        findings, failures = set(), []
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            for path, places, error in pool.map(run, files):
                findings |= places
                if error:
                    failures.append(f"{path}: {error.strip().splitlines()[-1]}")
    for finding in sorted(findings):
        print(finding)
    for failure in failures:
        print("not read:", failure, file=sys.stderr)
    print(f"{len(files)} files read, {len(findings)} temporaries handed to coroutines", file=sys.stderr)
    return 1 if findings or failures else 0


if __name__ == "__main__":
    sys.exit(main())
