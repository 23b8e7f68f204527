#!/usr/bin/env bash
# Configures and builds the given presets (native, win64, win32, memcheck, bench; the first three
# by default). PRESET:TARGET builds only that target of the preset (and what it needs);
# PRESET:T1,T2 builds those targets.
set -euo pipefail
cd "$(dirname "$0")/.."
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(native win64 win32)
for preset in "${presets[@]}"; do
    target=
    if [[ "$preset" == *:* ]]; then
        target=${preset#*:}
        preset=${preset%%:*}
    fi
    echo "== build: $preset${target:+ (target $target)}"
    cmake --preset "$preset" >/dev/null
    # shellcheck disable=SC2086 # the targets are words
    cmake --build --preset "$preset" ${target:+--target ${target//,/ }}
done
