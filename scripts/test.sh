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
started=$(date +%s)

# bounded LIMIT COMMAND...: runs COMMAND and everything it starts for at most LIMIT seconds (then
# TERM, and KILL 30 s later), and returns its exit status (124 at the limit). timeout(1) puts the
# command in a process group of its own, out of reach of the terminal's Ctrl+C: the trap passes
# it on, and the run stops after the step.
bounded() {
    local limit=$1
    shift
    timeout -k 30 "$limit" "$@" 3>&- &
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

record() {  # record KIND NAME STATUS SECONDS
    printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" >>"$results/steps.txt"
    if [ "${interrupted:-0}" = 1 ]; then
        echo "Interrupted."
        exit 130
    fi
}

# The terminal, for the lines that say where the command is while a lane writes to its log.
exec 3>&1
note() {  # note TEXT: into the output (a lane's log in a lane), and to the terminal
    echo "$*"
    [ -z "${lane:-}" ] || echo "[$lane] $*" >&3
}

step() {  # step NAME LIMIT COMMAND...: a build or a check; fails unless COMMAND ends with 0
    local name=$1 limit=$2 status began=$SECONDS
    shift 2
    note "== $name"
    bounded "$limit" "$@"
    status=$?
    record STEP "$name" "$status" $((SECONDS - began))
    note "== $name: exit status $status, $((SECONDS - began)) s"
    return "$status"
}

layer() {  # layer REPORT LIMIT COMMAND...: a test runner that writes $results/REPORT.xml
    local name=$1 limit=$2 status began=$SECONDS
    shift 2
    note "== test layer $name"
    bounded "$limit" "$@"
    status=$?
    record LAYER "$name" "$status" $((SECONDS - began))
    note "== test layer $name: exit status $status, $((SECONDS - began)) s"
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
echo "$started" >"$results/started"

# The end-to-end tests need the win64 programs, so they are built first; then three lanes run
# side by side (below), and the end-to-end tests that need the machine to themselves run last,
# alone.
step "build win64" 2400 scripts/build.sh win64:e2e_programs && win64_built=1 || win64_built=0

# The pytest layers report how many tests they collected (tools/testing/pytest_collected.py), so
# that the summary can count the tests a collection error kept from running.
export PYTHONPATH="$root/tools/testing${PYTHONPATH:+:$PYTHONPATH}"
pytest=(/usr/bin/python3 -m pytest -q -p no:cacheprovider -p pytest_collected)

# The two lanes of the CPU: the native build and what runs on it, checks and the tools; and the
# memcheck and i686 builds and what runs on them. They run at a lower priority beside the Wine
# lanes, whose programs mostly wait for one another and whose timing is what the end-to-end tests
# watch; side by side, so that both cores stay busy once the Wine lanes are done (most of what
# they run after the builds uses one core).
cpu_lane() {
    step "build native" 2400 scripts/build.sh native && native_built=1 || native_built=0
    # Layer 1: the portable core natively under sanitizers, and its fuzz targets for a bounded
    # time. CTest ends each test at its --timeout.
    if [ "$native_built" = 1 ]; then
        layer ctest-native 1200 ctest --test-dir build/native -LE fuzz --timeout 600 \
            --no-tests=error --output-on-failure --output-junit "$results/ctest-native.xml"
        layer ctest-fuzz 1200 ctest --test-dir build/native -L fuzz --timeout 600 \
            --no-tests=error --output-on-failure --output-junit "$results/ctest-fuzz.xml"
    fi
    step "generated images match their generator" 300 /usr/bin/python3 tools/images/check_images.py
    # Every C and C++ file of the project as the committed .clang-format lays it out.
    local sources
    mapfile -d '' sources < <(find src tests bench tools -type f \
        \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.hpp' \) -print0 | sort -z)
    step "clang-format" 300 clang-format-14 --dry-run --Werror --style=file "${sources[@]}"
    # The folders of src/ include one another without a circle, and no portable file includes a
    # _win header.
    step "include rules" 60 /usr/bin/python3 tools/check_includes.py
    # Python tools of the project (image writers, the demonstration server, the summary of this
    # command, the include check, the entry points).
    layer tools 600 "${pytest[@]}" tools/images tests/demo_server tests/summary tests/tools \
        --junitxml="$results/tools.xml"
}

release_lane() {
    # The whole core test program under valgrind's memcheck, in a build of its own without
    # sanitizers (the two do not mix).
    step "build memcheck" 2400 scripts/build.sh memcheck &&
        step "core tests under valgrind memcheck" 1800 valgrind -q --error-exitcode=99 \
            --leak-check=full --suppressions=tests/valgrind.supp build/memcheck/tests/core_tests \
            --gtest_brief=1
    # The release, from its bytes: both installers and the programs they hold (the i686 ones
    # cannot run here).
    if step "build win32" 2400 scripts/build.sh win32; then
        layer release 600 "${pytest[@]}" tests/release --junitxml="$results/release.xml"
    fi
}

# The win64 test programs (only they: a relink of a program the end-to-end tests are running
# would pull it from under them); then the core's and the Win32 layer's tests under Wine on a
# virtual display of their own, in a Wine prefix of their own (a copy of the project's), beside
# the end-to-end tests.
win_tests_lane() {
    # The display's process is a global: the exit trap that ends it runs after this function.
    local status
    step "build win64 tests" 2400 scripts/build.sh win64:core_tests,win_tests || return 0
    echo "== start the virtual display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$results/xvfb.display" \
        >/dev/null 2>&1 &
    win_tests_xvfb_pid=$!
    trap 'kill "$win_tests_xvfb_pid" 2>/dev/null' EXIT
    status=1
    for _ in $(seq 100); do
        if [ -s "$results/xvfb.display" ]; then
            status=0
            break
        fi
        kill -0 "$win_tests_xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    record STEP "start the virtual display" "$status" 0
    if [ "$status" = 0 ]; then
        export DISPLAY=":$(head -n1 "$results/xvfb.display")"
        export WINEPREFIX="$root/build/wine/prefix-win-tests"
        if step "prepare the Wine prefix" 600 env WINEPREFIX="$root/build/wine/prefix" \
            tools/wine/copy-prefix "$WINEPREFIX"; then
            layer ctest-win64 2400 ctest --test-dir build/win64 --timeout 600 \
                --no-tests=error --output-on-failure --output-junit "$results/ctest-win64.xml"
        fi
        (source tools/wine/wine-env.sh && timeout 60 wineserver -k 2>/dev/null)
    fi
    kill "$win_tests_xvfb_pid" 2>/dev/null
}

# End-to-end tests run in parallel, each worker in an X display, Wine prefix and folders of its
# own (tests/e2e/harness/desktop.py). The number of workers follows the machine: one more than
# its cores (the tests mostly wait for Wine), fewer when memory is short (about 3 GB each);
# SNAPWICK_E2E_WORKERS overrides it.
e2e_workers() {
    local cores memory workers
    cores=$(nproc)
    memory=$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo)
    workers=$((cores + 1))
    [ $((memory / 3)) -ge "$workers" ] || workers=$((memory / 3))
    [ "$workers" -ge 1 ] || workers=1
    echo "${SNAPWICK_E2E_WORKERS:-$workers}"
}

# tests/e2e/pytest.ini bounds each test.
e2e_lane() {
    layer e2e 2700 env -C tests/e2e "${pytest[@]}" -n "$(e2e_workers)" --dist loadfile \
        -m "not alone" --junitxml="$results/e2e.xml"
}

# Each lane's output goes to its own log, shown when the lane ends, so the lanes' lines do not
# interleave; the beginning and end of each step are shown as they come.
cpu_priority=0
[ "$win64_built" = 0 ] || cpu_priority=10
(lane=cpu && renice -n "$cpu_priority" "$BASHPID" >/dev/null &&
    cpu_lane >"$results/cpu-lane.log" 2>&1) &
cpu_pid=$!
(lane=release && renice -n "$cpu_priority" "$BASHPID" >/dev/null &&
    release_lane >"$results/release-lane.log" 2>&1) &
release_pid=$!
if [ "$win64_built" = 1 ]; then
    (lane=win32 && renice -n 5 "$BASHPID" >/dev/null &&
        win_tests_lane >"$results/win-tests-lane.log" 2>&1) &
    win_pid=$!
    e2e_lane
    wait "$win_pid"
    cat "$results/win-tests-lane.log"
fi
wait "$cpu_pid"
cat "$results/cpu-lane.log"
wait "$release_pid"
cat "$results/release-lane.log"

if [ "$win64_built" = 1 ]; then
    # What needs the machine to itself: the largest desktop and the memory figures.
    layer e2e-alone 1200 env -C tests/e2e "${pytest[@]}" -n 1 -m alone \
        --junitxml="$results/e2e-alone.xml"
fi

/usr/bin/python3 tools/test-summary.py "$results"
