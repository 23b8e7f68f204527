#!/usr/bin/env bash
# The benchmarks: builds what they need (the Windows programs with the benchmark baselines, and
# the portable core's Google Benchmark target), runs them under Wine in virtual desktops of
# 1280x1024, 1920x1080 and 3840x2160 and on a desk of three monitors (Xorg's dummy driver), prints
# the table and writes build/bench/results.json.
# Arguments go to bench/run_bench.py (--quick for fewer repetitions). Takes some 20 minutes.
# Ends with status 1 when a stage could not run; the table shows which, and why.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Packages: those of the build and the tests, Google Benchmark, and the baselines' programs: curl
# (the upload) and libjpeg-turbo's cjpeg (the encoder's floor).
scripts/install-deps.sh
missing=()
for package in libbenchmark-dev curl libjpeg-turbo-progs; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "${missing[*]} missing and installing needs root (sudo $0)." >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q "${missing[@]}"
fi

jobs=${SNAPWICK_JOBS:-2}
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j"$jobs"
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$jobs"

exec /usr/bin/python3 bench/run_bench.py "$@"
