#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demonstration need; does nothing
# when they are all present. Run as root on Debian 12.
set -euo pipefail

packages=(
    # native build of the portable core, its tests and fuzzers; the layout check
    cmake ninja-build clang libclang-rt-14-dev googletest valgrind clang-format-14
    # Windows programs
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64 mingw-w64-tools nsis
    # running them
    wine64 xvfb xauth xdotool x11-apps imagemagick
    # end-to-end tests, demonstration server, image tools
    python3 python3-pytest python3-pytest-timeout python3-pil python3-multipart fonts-dejavu-core
    curl
    # the release checks look inside the installers
    p7zip-full
    # the https tests' certificate authority
    openssl
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    echo "Packages are missing and installing them needs root (sudo $0)." >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q "${missing[@]}"
