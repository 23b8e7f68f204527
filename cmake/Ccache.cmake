# Compiles through ccache when the machine has it, so that a source compiled before with the same
# compiler and flags costs nothing, also in another build folder or another clone of the project:
# paths below the source folder are hashed relative to it, and the working folder is not hashed.
# The test programs' precompiled headers are cached too: their compile definitions and the
# headers' own time macros are in the hash through the sources that include them.
find_program(SNAPWICK_CCACHE ccache)
set(SNAPWICK_COMPILER_LAUNCHER "")
if(SNAPWICK_CCACHE)
    set(SNAPWICK_COMPILER_LAUNCHER
        "${CMAKE_COMMAND}" -E env "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros
        "${SNAPWICK_CCACHE}")
    set(CMAKE_C_COMPILER_LAUNCHER ${SNAPWICK_COMPILER_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${SNAPWICK_COMPILER_LAUNCHER})
endif()
