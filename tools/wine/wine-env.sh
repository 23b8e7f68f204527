# Shared settings for running the project's Windows programs under Wine. Sourced by the scripts
# and by the test emulator; every variable can be overridden from outside.
#
# One prefix per build folder, created on first use and reused: a new prefix costs ~15 s.
SNAPWICK_ROOT=${SNAPWICK_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
SNAPWICK_BUILD=${SNAPWICK_BUILD:-$SNAPWICK_ROOT/build}
export WINEPREFIX=${WINEPREFIX:-$SNAPWICK_BUILD/wine/prefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No menu entries or file associations on the host for anything installed in the prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winemenubuilder.exe=d}
SNAPWICK_WINE=/usr/lib/wine/wine64
SNAPWICK_DESKTOP_SIZE=${SNAPWICK_DESKTOP_SIZE:-1280x1024}
