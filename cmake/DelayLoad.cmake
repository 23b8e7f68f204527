# Delay-import libraries for the DLLs that are not among the system's KnownDLLs.
#
# The loader resolves a program's ordinary imports before its first instruction runs, searching
# the program's own folder first for any DLL Windows does not map from the system folder itself
# (the KnownDLLs): a DLL planted beside a program started from a Downloads folder would be
# loaded. A delay-loaded DLL is loaded at the first call into it instead, by the program's own
# helper (mingw-w64's __delayLoadHelper2) through LoadLibrary, after wWinMain has restricted the
# search to the system folder (SetDefaultDllDirectories). Binutils' dlltool makes the
# delay-import library (--output-delaylib) from a module definition, which is read here from
# the symbols of the toolchain's own import library, so the same functions stay importable.
find_program(SNAPWICK_DLLTOOL ${SNAPWICK_MINGW_TRIPLE}-dlltool REQUIRED)
find_program(SNAPWICK_NM ${SNAPWICK_MINGW_TRIPLE}-nm REQUIRED)

# Defines the imported library target snapwick_delay_<dll> (dll without ".dll").
function(snapwick_delay_import dll)
    set(target snapwick_delay_${dll})
    if(TARGET ${target})
        return()
    endif()
    find_library(SNAPWICK_IMPLIB_${dll} NAMES lib${dll}.a REQUIRED NO_CACHE)
    set(dir "${CMAKE_BINARY_DIR}/delayload")
    file(MAKE_DIRECTORY "${dir}")
    execute_process(COMMAND "${SNAPWICK_NM}" "${SNAPWICK_IMPLIB_${dll}}"
                    OUTPUT_VARIABLE symbols RESULT_VARIABLE result ERROR_QUIET)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${SNAPWICK_NM} could not read ${SNAPWICK_IMPLIB_${dll}}")
    endif()
    string(REGEX MATCHALL " I __imp_[^\n]+" imports "${symbols}")
    set(exports "")
    foreach(import IN LISTS imports)
        string(REGEX REPLACE "^ I __imp_" "" name "${import}")
        if(CMAKE_SIZEOF_VOID_P EQUAL 4)
            # i686 symbols carry C's leading underscore; the @n of stdcall stays for dlltool,
            # which imports by the name without it (--kill-at).
            string(REGEX REPLACE "^_" "" name "${name}")
        endif()
        list(APPEND exports "${name}")
    endforeach()
    list(REMOVE_DUPLICATES exports)
    list(LENGTH exports count)
    if(count EQUAL 0)
        message(FATAL_ERROR "no functions found in ${SNAPWICK_IMPLIB_${dll}}")
    endif()
    list(JOIN exports "\n" lines)
    set(def "LIBRARY ${dll}.dll\nEXPORTS\n${lines}\n")
    # Made again only when the import library's functions changed: a new delay-import library at
    # every configure would relink every program and remake the installers.
    set(made FALSE)
    if(EXISTS "${dir}/${dll}.def" AND EXISTS "${dir}/lib${dll}_delay.a")
        file(READ "${dir}/${dll}.def" old_def)
        if(old_def STREQUAL def)
            set(made TRUE)
        endif()
    endif()
    if(NOT made)
        file(WRITE "${dir}/${dll}.def" "${def}")
        set(kill_at "")
        if(CMAKE_SIZEOF_VOID_P EQUAL 4)
            set(kill_at --kill-at)
        endif()
        # Run in its folder with relative names: dlltool names its symbols after the output
        # path, which then does not depend on where the tree is built.
        execute_process(COMMAND "${SNAPWICK_DLLTOOL}" --input-def ${dll}.def
                                --dllname ${dll}.dll ${kill_at}
                                --output-delaylib lib${dll}_delay.a
                        WORKING_DIRECTORY "${dir}" RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            file(REMOVE "${dir}/${dll}.def")
            message(FATAL_ERROR "dlltool could not make the delay-import library of ${dll}.dll")
        endif()
    endif()
    # The descriptor's symbol, named by dlltool after the library's path, for the program to
    # bind every function of the DLL at start (win::HardenDllSearch).
    execute_process(COMMAND "${SNAPWICK_NM}" "${dir}/lib${dll}_delay.a"
                    OUTPUT_VARIABLE symbols RESULT_VARIABLE result ERROR_QUIET)
    string(REGEX MATCH " [A-Za-z] (_*DELAY_IMPORT_DESCRIPTOR_[A-Za-z0-9_]+)" found "${symbols}")
    if(NOT result EQUAL 0 OR "${CMAKE_MATCH_1}" STREQUAL "")
        message(FATAL_ERROR "no delay-import descriptor in the library made for ${dll}.dll")
    endif()
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${dir}/lib${dll}_delay.a"
                                               SNAPWICK_DELAY_DESCRIPTOR "${CMAKE_MATCH_1}")
endfunction()
