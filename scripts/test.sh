#!/usr/bin/env bash
# The test command: installs what is missing, builds every target (the portable core natively,
# Windows x86_64 and i686) and runs every test layer. The last line is "N passed, N failed";
# the exit status is 0 only when nothing failed.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
results="$root/build/test-results"

scripts/install-deps.sh || { echo "0 passed, 1 failed"; exit 1; }
rm -rf "$results"
mkdir -p "$results"

step() {  # step NAME COMMAND...: runs a step that is not a test of its own, and records it
    local name=$1
    shift
    echo "== $name"
    if "$@"; then
        echo "PASS $name" >>"$results/steps.txt"
        return 0
    fi
    echo "FAIL $name" >>"$results/steps.txt"
    return 1
}

step "build native" scripts/build.sh native && native_built=1 || native_built=0
step "build win64" scripts/build.sh win64 && win64_built=1 || win64_built=0
step "build win32" scripts/build.sh win32
step "generated images match their generator" /usr/bin/python3 tools/images/check_images.py

# Layer 1: the portable core natively under sanitizers, and its fuzz targets for a bounded time.
if [ "$native_built" = 1 ]; then
    echo "== core tests (native)"
    ctest --test-dir build/native -LE fuzz --timeout 600 --output-on-failure \
        --output-junit "$results/ctest-native.xml"
    echo "== fuzzing (native)"
    ctest --test-dir build/native -L fuzz --timeout 600 --output-on-failure \
        --output-junit "$results/ctest-fuzz.xml"
fi

# The canvas tests under valgrind's memcheck, in a build of their own without sanitizers (the two
# do not mix).
canvas_suites='Canvas*:PointerTool.*:ShapeItems.*:TextItems.*:WideSegment.*:EvenOddPolygon.*'
canvas_suites+=':EightHandles.*:ViewTransform.*'
step "build memcheck" scripts/build.sh memcheck &&
    step "canvas tests under valgrind memcheck" valgrind -q --error-exitcode=1 --leak-check=full \
        --suppressions=tests/valgrind.supp \
        build/memcheck/tests/core_tests --gtest_filter="$canvas_suites"

# Python tools of the project (image writers, the demonstration server).
echo "== tool tests"
tool_tests=()
for dir in tools/images tests/demo_server; do
    [ -d "$dir" ] && tool_tests+=("$dir")
done
/usr/bin/python3 -m pytest -q -p no:cacheprovider "${tool_tests[@]}" --junitxml="$results/tools.xml"

# Layers 2 and 3 run under Wine on a virtual display of their own.
if [ "$win64_built" = 1 ]; then
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$results/xvfb.display" \
        >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -s "$results/xvfb.display" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n1 "$results/xvfb.display")"
    tools/wine/prepare-prefix

    echo "== core and Win32 layer tests (Windows x86_64, under Wine)"
    ctest --test-dir build/win64 --timeout 600 --output-on-failure \
        --output-junit "$results/ctest-win64.xml"
    source tools/wine/wine-env.sh
    wineserver -k 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
    unset DISPLAY

    echo "== end-to-end tests (the real programs under Wine)"
    (cd tests/e2e && /usr/bin/python3 -m pytest -q --junitxml="$results/e2e.xml")
fi

/usr/bin/python3 tools/test-summary.py "$results"
