#!/usr/bin/env bash
# The run command: installs what is missing, builds Snapwick for Windows x86_64 and starts it
# under Wine. With a display, Snapwick runs in a Wine virtual desktop on it; without one, a
# scripted demonstration runs on a virtual display and prints where its results are.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh win64

if [ -z "${DISPLAY:-}" ]; then
    exec /usr/bin/python3 tools/demo/demo.py
fi

# A prefix of its own, so the demonstration never disturbs the tests' one.
export WINEPREFIX="$PWD/build/wine/run"
source tools/wine/wine-env.sh
tools/wine/prepare-prefix
installer=$(ls "$PWD"/build/win64/installer/Snapwick-*-x86_64-setup.exe)
haltrix="C:\\users\\${USER:-$(id -un)}\\AppData\\Local\\Programs\\Snapwick\\Haltrix.exe"
cat <<MSG
The Snapwick installer opens in the Wine desktop window "Snapwick"; its last page starts
Snapwick. Snapwick's icon is then at the right end of that desktop's taskbar: left-click it (or
press Ctrl+Shift+K) to take a screenshot, right-click it for About, Take a screenshot and Exit.
To end Snapwick, choose Exit in the icon's menu, or run its companion Haltrix:
    WINEPREFIX="$WINEPREFIX" /usr/lib/wine/wine64 explorer /desktop=Snapwick '$haltrix'
MSG
exec "$SNAPWICK_WINE" explorer /desktop=Snapwick,1280x1024 "$installer"
