#!/usr/bin/env bash
# ccache-launcher.sh SOURCE_DIR CCACHE COMPILER ARGS...: compiles through ccache (see Ccache.cmake).
#
# A precompiled header is large (up to 190 MB for windows.h, GDI+ and GoogleTest) and holds the
# paths of the folder it was built in. ccache would read the whole file for every source that
# uses it, and would find nothing cached for those sources in another clone of the project, whose
# header differs in those paths. So when this compile makes a precompiled header, a small
# "<header>.sum" is written beside it: a digest of what the header was made from (the compile
# command with the source folder left out, and the text of every file the compile read, from its
# dependency list). ccache hashes that file instead of the header (pch_external_checksum).
set -euo pipefail
export CCACHE_BASEDIR="$1" CCACHE_NOHASHDIR=1 CCACHE_PCH_EXTSUM=1
# The dependency list the compiler writes anyway (-MD) tells ccache what a source read, so a
# source not in the cache is compiled once instead of preprocessed first.
export CCACHE_DEPEND=1
# The precompiled headers' compile definitions and time macros are in the hash through the
# sources that include them.
export CCACHE_SLOPPINESS=pch_defines,time_macros
source_dir=$1
ccache=$2
shift 2
# Paths in the build folder as the compiler runs there: ccache makes the paths of the options it
# knows relative, not those passed on with -Xclang (clang's precompiled header).
arguments=()
for argument in "$@"; do
    arguments+=("${argument/#"$PWD"\//}")
done
set -- "${arguments[@]}"

output='' depfile='' previous=''
for argument in "$@"; do
    case $previous in
    -o) output=$argument ;;
    -MF) depfile=$argument ;;
    esac
    previous=$argument
done
case $output in
*.gch | *.pch) ;;
*) exec "$ccache" "$@" ;;
esac

rm -f "$output.sum"
"$ccache" "$@"
[ -n "$depfile" ] || { echo "ccache-launcher: no dependency file for $output" >&2; exit 1; }
# The dependency list: "target: dep dep \" lines, a blank inside a path written as "\ ".
deps=$(sed -e '1s/^[^:]*: *//' -e 's/\\$//' -e 's/\\ /\x01/g' "$depfile")
files=()
set -o noglob
for dep in $deps; do
    # A phony target of -MP ("header.h:") names a file already listed.
    [[ $dep == *: ]] || files+=("${dep//$'\x01'/ }")
done
{
    printf '%s\n' "${@//"$source_dir"/}"
    cat -- "${files[@]}"
} | sha256sum >"$output.sum.new"
mv -f "$output.sum.new" "$output.sum"
