# Compiles through ccache when the machine has it, so that a source compiled before with the same
# compiler and flags costs nothing, also in another build folder or another clone of the project:
# paths below the source folder are hashed relative to it, and the working folder is not hashed.
# The launcher sets ccache up and lets it hash a digest of each precompiled header instead of
# the header itself.
find_program(SNAPWICK_CCACHE ccache)
set(SNAPWICK_COMPILER_LAUNCHER "")
if(SNAPWICK_CCACHE)
    set(SNAPWICK_COMPILER_LAUNCHER
        "${CMAKE_SOURCE_DIR}/cmake/ccache-launcher.sh" "${CMAKE_SOURCE_DIR}" "${SNAPWICK_CCACHE}")
    set(CMAKE_C_COMPILER_LAUNCHER ${SNAPWICK_COMPILER_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${SNAPWICK_COMPILER_LAUNCHER})
endif()
