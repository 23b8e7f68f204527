#!/usr/bin/env bash
# The test command: installs what is missing, builds every target (the portable core natively,
# Windows x86_64 and i686), checks the formatting and runs every test layer. Every build, check
# and call of a test runner is a step recorded with its exit status in build/test-results/steps.txt
# and bounded in time; tools/test-summary.py then counts it all. The last line is
# "N passed, N failed"; the exit status is 0 only when every layer ran and nothing failed.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
results="$root/build/test-results"

# bounded LIMIT COMMAND...: runs COMMAND and everything it starts for at most LIMIT seconds (then
# TERM, and KILL 30 s later), and returns its exit status (124 at the limit). timeout(1) puts the
# command in a process group of its own, out of reach of the terminal's Ctrl+C: the trap passes
# it on, and the run stops after the step.
bounded() {
    local limit=$1
    shift
    timeout -k 30 "$limit" "$@" &
    local pid=$! status
    trap 'kill -TERM "$pid" 2>/dev/null; interrupted=1' INT TERM
    wait "$pid"
    status=$?
    while kill -0 "$pid" 2>/dev/null; do
        wait "$pid"
        status=$?
    done
    trap - INT TERM
    return "$status"
}

record() {  # record KIND NAME STATUS
    printf '%s\t%s\t%s\n' "$1" "$2" "$3" >>"$results/steps.txt"
    if [ "${interrupted:-0}" = 1 ]; then
        echo "Interrupted."
        exit 130
    fi
}

step() {  # step NAME LIMIT COMMAND...: a build or a check; fails unless COMMAND ends with 0
    local name=$1 limit=$2 status
    shift 2
    echo "== $name"
    bounded "$limit" "$@"
    status=$?
    record STEP "$name" "$status"
    return "$status"
}

layer() {  # layer REPORT LIMIT COMMAND...: a test runner that writes $results/REPORT.xml
    local name=$1 limit=$2 status
    shift 2
    echo "== test layer $name"
    bounded "$limit" "$@"
    status=$?
    record LAYER "$name" "$status"
}

# A fresh machine downloads about 1 GB of packages here.
if ! bounded 2400 scripts/install-deps.sh; then
    echo "FAILED: installing the packages"
    echo "0 passed, 1 failed"
    exit 1
fi
rm -rf "$results"
mkdir -p "$results"
: >"$results/steps.txt"

xvfb_pid=
trap '[ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null' EXIT

step "build native" 2400 scripts/build.sh native && native_built=1 || native_built=0
step "build win64" 2400 scripts/build.sh win64 && win64_built=1 || win64_built=0
step "build win32" 2400 scripts/build.sh win32 && win32_built=1 || win32_built=0
step "generated images match their generator" 300 /usr/bin/python3 tools/images/check_images.py
# Every C and C++ file of the project as the committed .clang-format lays it out.
mapfile -d '' sources < <(find src tests bench tools -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.hpp' \) -print0 | sort -z)
step "clang-format" 300 clang-format-14 --dry-run --Werror --style=file "${sources[@]}"

# The pytest layers report how many tests they collected (tools/testing/pytest_collected.py), so
# that the summary can count the tests a collection error kept from running.
export PYTHONPATH="$root/tools/testing${PYTHONPATH:+:$PYTHONPATH}"
pytest=(/usr/bin/python3 -m pytest -q -p no:cacheprovider -p pytest_collected)

# Layer 1: the portable core natively under sanitizers, and its fuzz targets for a bounded time.
# CTest ends each test at its --timeout.
if [ "$native_built" = 1 ]; then
    layer ctest-native 1200 ctest --test-dir build/native -LE fuzz --timeout 600 \
        --no-tests=error --output-on-failure --output-junit "$results/ctest-native.xml"
    layer ctest-fuzz 1200 ctest --test-dir build/native -L fuzz --timeout 600 \
        --no-tests=error --output-on-failure --output-junit "$results/ctest-fuzz.xml"
fi

# The whole core test program under valgrind's memcheck, in a build of its own without
# sanitizers (the two do not mix).
step "build memcheck" 2400 scripts/build.sh memcheck &&
    step "core tests under valgrind memcheck" 1800 valgrind -q --error-exitcode=99 \
        --leak-check=full --suppressions=tests/valgrind.supp build/memcheck/tests/core_tests \
        --gtest_brief=1

# Python tools of the project (image writers, the demonstration server, the summary of this
# command).
layer tools 600 "${pytest[@]}" tools/images tests/demo_server tests/summary \
    --junitxml="$results/tools.xml"

# The release, from its bytes: both installers and the programs they hold (the i686 ones cannot
# run here).
if [ "$win32_built" = 1 ]; then
    layer release 600 "${pytest[@]}" tests/release --junitxml="$results/release.xml"
fi

# Layers 2 and 3 run under Wine on a virtual display of their own.
start_display() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$results/xvfb.display" \
        >/dev/null 2>&1 &
    xvfb_pid=$!
    local _
    for _ in $(seq 100); do
        [ -s "$results/xvfb.display" ] && return 0
        kill -0 "$xvfb_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
if [ "$win64_built" = 1 ]; then
    echo "== start the virtual display"
    start_display
    display_status=$?
    record STEP "start the virtual display" "$display_status"
    if [ "$display_status" = 0 ]; then
        export DISPLAY=":$(head -n1 "$results/xvfb.display")"
        if step "prepare the Wine prefix" 600 tools/wine/prepare-prefix; then
            layer ctest-win64 2400 ctest --test-dir build/win64 --timeout 600 --no-tests=error \
                --output-on-failure --output-junit "$results/ctest-win64.xml"
        fi
        (source tools/wine/wine-env.sh && timeout 60 wineserver -k 2>/dev/null)
    fi
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null
    xvfb_pid=
    unset DISPLAY

    # The end-to-end tests start their own display; tests/e2e/pytest.ini bounds each test.
    layer e2e 4500 env -C tests/e2e "${pytest[@]}" --junitxml="$results/e2e.xml"
fi

/usr/bin/python3 tools/test-summary.py "$results"
