#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demonstration need, and makes the
# source packages of the machine's Debian archive known to apt (the build compiles
# libjpeg-turbo from Debian's source package); does nothing when all of it is there. Run as
# root on Debian 12.
set -euo pipefail

packages=(
    # native build of the portable core, its tests and fuzzers; the layout check
    cmake ninja-build ccache clang libclang-rt-14-dev googletest valgrind clang-format-14
    # Windows programs
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64 mingw-w64-tools nsis
    # libjpeg-turbo from Debian's source package (apt-get source) with its SIMD code
    dpkg-dev nasm
    # running them
    wine64 xvfb xauth xdotool x11-apps imagemagick
    # the desktop of several monitors: Xorg's dummy video driver, xrandr to read its layout
    xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
    # end-to-end tests, demonstration server, image tools
    python3 python3-pytest python3-pytest-timeout python3-pytest-xdist python3-pil python3-multipart fonts-dejavu-core
    curl
    # the release checks look inside the installers
    p7zip-full
    # the https tests' certificate authority
    openssl
)

# The source package the build fetches; its record tells whether deb-src entries are in place.
source_package=libjpeg-turbo

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
have_sources() { apt-cache showsrc --only-source "$source_package" 2>/dev/null | grep -q '^Package:'; }
need_sources=0
have_sources || need_sources=1
if [ ${#missing[@]} -eq 0 ] && [ "$need_sources" -eq 0 ]; then
    exit 0
fi
[ ${#missing[@]} -eq 0 ] || echo "Installing: ${missing[*]}"
[ "$need_sources" -eq 0 ] || echo "Adding the Debian archive's source packages (deb-src) to apt"
if [ "$(id -u)" -ne 0 ]; then
    echo "Packages or Debian's source packages are missing, and adding them needs root (sudo $0)." >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive

# Adds deb-src to each sources entry of Debian's own archive (the entries whose Release file
# says "Origin: Debian") that has no source packages yet, in the entry itself, so that its
# options (Signed-By above all, which apt requires to agree for one archive) stay the same. A
# deb822 stanza gets "deb-src" in its Types; a one-line entry gets a deb-src line after it.
add_deb_src() {
    local with_sources entries file wanted
    # Configured ones, downloaded or not.
    with_sources=$(apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE)' \
        'Identifier: Sources' | sort -u)
    entries=$(apt-get indextargets --format '$(SOURCESENTRY) $(REPO_URI) $(RELEASE)' \
            'Identifier: Packages' 'Origin: Debian' | sort -u |
        while read -r entry uri release; do
            grep -qxF "$uri $release" <<<"$with_sources" || echo "$entry"
        done | sort -u)
    # Each file is rewritten once, with all of its entries (file:stanza or file:line).
    for file in $(sed 's/:[0-9]*$//' <<<"$entries" | sort -u); do
        wanted=" $(grep -F "$file:" <<<"$entries" | sed 's/.*://' | tr '\n' ' ')"
        case "$file" in
        *.sources)
            awk -v wanted="$wanted" '
                /^[ \t]*$/ { inside = 0; print; next }
                /^#/ { print; next }
                {
                    if (!inside) { inside = 1; stanza++ }
                    if (index(wanted, " " stanza " ") && tolower($0) ~ /^types:/ &&
                        $0 !~ /deb-src/) {
                        $0 = $0 " deb-src"
                    }
                    print
                }' "$file" >"$file.new"
            ;;
        *)
            awk -v wanted="$wanted" '
                { print }
                index(wanted, " " NR " ") && $1 == "deb" { $1 = "deb-src"; print }' \
                "$file" >"$file.new"
            ;;
        esac
        # Written in place (cat), so the file keeps its owner and mode.
        cat "$file.new" >"$file"
        rm -f "$file.new"
    done
}

if [ "$need_sources" -eq 1 ]; then
    # The archive's origin is known once its Release files are there.
    if [ -z "$(apt-get indextargets --format '$(SOURCESENTRY)' 'Origin: Debian')" ]; then
        apt-get update -q
    fi
    add_deb_src
fi
apt-get update -q
if [ "$need_sources" -eq 1 ] && ! have_sources; then
    echo "apt knows no source package $source_package: the build needs a deb-src entry for" \
        "Debian's archive in /etc/apt/sources.list or /etc/apt/sources.list.d." >&2
    exit 1
fi
[ ${#missing[@]} -eq 0 ] || apt-get install -y -q "${missing[@]}"
