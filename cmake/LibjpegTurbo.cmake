# libjpeg-turbo, the JPEG encoder of the portable core, built from Debian's own source package.
#
# The source is fetched at configure time with `apt-get source`, pinned to the version of the
# Debian 12 archive, and unpacked once into a cache that every build folder shares
# (SNAPWICK_SOURCE_CACHE, build/sources by default; never committed). Each build folder then
# builds the static library with its own compiler as an external project, once: later builds
# find its stamps and rebuild nothing. The result is the interface target snapwick_libjpeg
# (include folder and libjpeg.a).
#
# SIMD code (nasm) is built wherever the code ships or is measured. The sanitizer build of the
# native core builds the library's C code with the same sanitizers and without the SIMD code,
# so that AddressSanitizer sees every read the library makes of the caller's rows (the assembly
# code would read them unchecked); the Windows core tests run the SIMD code.

set(SNAPWICK_LIBJPEG_TURBO_DEBIAN_VERSION "1:2.1.5-2")
set(SNAPWICK_LIBJPEG_TURBO_VERSION "2.1.5")
set(SNAPWICK_SOURCE_CACHE "${CMAKE_SOURCE_DIR}/build/sources" CACHE PATH
    "Where the Debian source packages of the build are unpacked, shared by the build folders")

# Whether the cache holds the pinned version, unpacked whole (its stamp is written last).
function(snapwick_libjpeg_turbo_unpacked source_dir result)
    set(${result} FALSE PARENT_SCOPE)
    if(EXISTS "${source_dir}/.snapwick-debian-version")
        file(READ "${source_dir}/.snapwick-debian-version" unpacked)
        if(unpacked STREQUAL SNAPWICK_LIBJPEG_TURBO_DEBIAN_VERSION)
            set(${result} TRUE PARENT_SCOPE)
        endif()
    endif()
endfunction()

# Fetches and unpacks the pinned source package unless the cache holds it already. Configures
# of several build folders at once take turns on a lock.
function(snapwick_fetch_libjpeg_turbo source_dir)
    snapwick_libjpeg_turbo_unpacked("${source_dir}" unpacked)
    if(unpacked)
        return()
    endif()
    file(MAKE_DIRECTORY "${SNAPWICK_SOURCE_CACHE}")
    file(LOCK "${SNAPWICK_SOURCE_CACHE}/libjpeg-turbo.lock" GUARD FUNCTION TIMEOUT 900
         RESULT_VARIABLE locked)
    if(NOT locked EQUAL 0)
        message(FATAL_ERROR "Could not lock ${SNAPWICK_SOURCE_CACHE}/libjpeg-turbo.lock: ${locked}")
    endif()
    # Another configure may have fetched it while this one waited.
    snapwick_libjpeg_turbo_unpacked("${source_dir}" unpacked)
    if(unpacked)
        return()
    endif()

    set(package "libjpeg-turbo=${SNAPWICK_LIBJPEG_TURBO_DEBIAN_VERSION}")
    set(work "${SNAPWICK_SOURCE_CACHE}/libjpeg-turbo-fetch")
    file(REMOVE_RECURSE "${work}" "${source_dir}")
    file(MAKE_DIRECTORY "${work}")
    message(STATUS "Fetching Debian's source package ${package} (apt-get source)")
    find_program(SNAPWICK_APT_GET apt-get)
    if(NOT SNAPWICK_APT_GET)
        message(FATAL_ERROR "apt-get is missing: the build fetches Debian's source package "
                            "${package} with it, so it builds on Debian only.")
    endif()
    execute_process(
        COMMAND "${SNAPWICK_APT_GET}" source --only-source "${package}"
        WORKING_DIRECTORY "${work}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    set(unpacked "${work}/libjpeg-turbo-${SNAPWICK_LIBJPEG_TURBO_VERSION}")
    if(NOT result EQUAL 0 OR NOT EXISTS "${unpacked}/CMakeLists.txt")
        message(FATAL_ERROR
            "Could not fetch Debian's source package ${package} with apt-get source "
            "(exit status ${result}):\n${output}\n"
            "The build needs a deb-src entry for the Debian archive, apt's lists updated, and "
            "dpkg-dev and nasm installed: scripts/install-deps.sh does all of it (as root). "
            "A Debian archive that no longer has this version needs the pin in "
            "cmake/LibjpegTurbo.cmake moved to the version it has.")
    endif()
    file(RENAME "${unpacked}" "${source_dir}")
    file(REMOVE_RECURSE "${work}")
    file(WRITE "${source_dir}/.snapwick-debian-version" "${SNAPWICK_LIBJPEG_TURBO_DEBIAN_VERSION}")
endfunction()

set(SNAPWICK_LIBJPEG_TURBO_SOURCE_DIR
    "${SNAPWICK_SOURCE_CACHE}/libjpeg-turbo-${SNAPWICK_LIBJPEG_TURBO_VERSION}")
snapwick_fetch_libjpeg_turbo("${SNAPWICK_LIBJPEG_TURBO_SOURCE_DIR}")

if(SNAPWICK_SANITIZE AND NOT WIN32)
    set(simd OFF)
    set(flags "-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g")
else()
    set(simd ON)
    set(flags "")
    find_program(SNAPWICK_NASM nasm)
    if(NOT SNAPWICK_NASM)
        message(FATAL_ERROR "nasm is missing: libjpeg-turbo's SIMD code needs it "
                            "(scripts/install-deps.sh installs it, as root).")
    endif()
endif()

set(prefix "${CMAKE_BINARY_DIR}/libjpeg-turbo")
set(library "${prefix}/lib/libjpeg.a")
set(args
    -DCMAKE_BUILD_TYPE=Release
    # Unused (nothing is installed by the library's own rules), but its default for Windows,
    # c:/..., is no path on this machine.
    "-DCMAKE_INSTALL_PREFIX=${prefix}"
    "-DCMAKE_C_FLAGS=${flags}"
    -DENABLE_SHARED=OFF
    -DENABLE_STATIC=ON
    -DWITH_TURBOJPEG=OFF
    -DWITH_ARITH_ENC=OFF
    -DWITH_ARITH_DEC=OFF
    -DWITH_SIMD=${simd}
    -DREQUIRE_SIMD=${simd})
if(CMAKE_TOOLCHAIN_FILE)
    list(APPEND args "-DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}")
else()
    # Objects that go into position-independent executables.
    list(APPEND args "-DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}" -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
endif()

if(SNAPWICK_COMPILER_LAUNCHER)
    # The list goes to the library's own configure with | between its words.
    string(REPLACE ";" "|" launcher "${SNAPWICK_COMPILER_LAUNCHER}")
    list(APPEND args "-DCMAKE_C_COMPILER_LAUNCHER=${launcher}")
endif()

include(ExternalProject)
# Only the library is built (not the library's programs or tests), and only its public headers
# are copied beside it.
ExternalProject_Add(libjpeg_turbo
    PREFIX "${prefix}/work"
    SOURCE_DIR "${SNAPWICK_LIBJPEG_TURBO_SOURCE_DIR}"
    BINARY_DIR "${prefix}/work/build"
    INSTALL_DIR "${prefix}"
    LIST_SEPARATOR |
    CMAKE_ARGS ${args}
    BUILD_COMMAND "${CMAKE_COMMAND}" --build <BINARY_DIR> --target jpeg-static
    INSTALL_COMMAND
        "${CMAKE_COMMAND}" -E make_directory <INSTALL_DIR>/include <INSTALL_DIR>/lib
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different
            <SOURCE_DIR>/jpeglib.h <SOURCE_DIR>/jmorecfg.h <SOURCE_DIR>/jerror.h
            <BINARY_DIR>/jconfig.h <INSTALL_DIR>/include/
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different <BINARY_DIR>/libjpeg.a <INSTALL_DIR>/lib/
    BUILD_BYPRODUCTS "${library}"
    LOG_CONFIGURE ON
    LOG_BUILD ON
    LOG_INSTALL ON
    LOG_OUTPUT_ON_FAILURE ON)

# The include folder is filled by the build; CMake wants it to exist when the targets are made.
file(MAKE_DIRECTORY "${prefix}/include")
add_library(snapwick_libjpeg INTERFACE)
target_include_directories(snapwick_libjpeg SYSTEM INTERFACE "${prefix}/include")
target_link_libraries(snapwick_libjpeg INTERFACE "${library}")
add_dependencies(snapwick_libjpeg libjpeg_turbo)

# The notices shipped beside the programs and shown by the installer: the library's version
# and its licence texts as the source package has them, with Windows line ends.
file(READ "${SNAPWICK_LIBJPEG_TURBO_SOURCE_DIR}/LICENSE.md" LIBJPEG_TURBO_LICENSE)
file(READ "${SNAPWICK_LIBJPEG_TURBO_SOURCE_DIR}/README.ijg" LIBJPEG_TURBO_README_IJG)
set(LIBJPEG_TURBO_VERSION "${SNAPWICK_LIBJPEG_TURBO_VERSION}")
set(LIBJPEG_TURBO_DEBIAN_VERSION "${SNAPWICK_LIBJPEG_TURBO_DEBIAN_VERSION}")
set(SNAPWICK_THIRD_PARTY_NOTICES "${CMAKE_BINARY_DIR}/generated/ThirdPartyNotices.txt")
configure_file("${CMAKE_SOURCE_DIR}/src/resources/ThirdPartyNotices.txt.in"
               "${CMAKE_BINARY_DIR}/generated/ThirdPartyNotices-lf.txt" @ONLY NEWLINE_STYLE UNIX)
# configure_file's newline style leaves the inserted texts alone: every line end is made CRLF
# here, and the notices are written only when they change (the installer depends on them).
file(READ "${CMAKE_BINARY_DIR}/generated/ThirdPartyNotices-lf.txt" notices)
string(REPLACE "\r\n" "\n" notices "${notices}")
string(REPLACE "\n" "\r\n" notices "${notices}")
file(WRITE "${CMAKE_BINARY_DIR}/generated/ThirdPartyNotices-crlf.txt" "${notices}")
configure_file("${CMAKE_BINARY_DIR}/generated/ThirdPartyNotices-crlf.txt"
               "${SNAPWICK_THIRD_PARTY_NOTICES}" COPYONLY)
