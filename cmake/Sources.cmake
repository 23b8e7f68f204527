# One list of sources, split by name: files ending in _win.cpp / _win.h (and everything in
# src/win32) belong to the Win32 layer, all other files of the subsystem folders to the portable
# core.
set(SNAPWICK_SUBSYSTEMS app editor canvas sharing settings panels ui capture)

set(SNAPWICK_CORE_SOURCES "")
set(SNAPWICK_CORE_HEADERS "")
set(SNAPWICK_WIN_SOURCES "")
foreach(subsystem IN LISTS SNAPWICK_SUBSYSTEMS)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${subsystem}/*.cpp")
    foreach(file IN LISTS files)
        if(file MATCHES "_win\\.cpp$")
            list(APPEND SNAPWICK_WIN_SOURCES "${file}")
        else()
            list(APPEND SNAPWICK_CORE_SOURCES "${file}")
        endif()
    endforeach()
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${subsystem}/*.h")
    list(FILTER headers EXCLUDE REGEX "_win\\.h$")
    list(APPEND SNAPWICK_CORE_HEADERS ${headers})
endforeach()
# The resource ids are plain numbers that the portable core may name too.
list(APPEND SNAPWICK_CORE_HEADERS "${CMAKE_SOURCE_DIR}/src/resources/resource.h")
file(GLOB_RECURSE framework CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/win32/*.cpp")
list(APPEND SNAPWICK_WIN_SOURCES ${framework})
# The program's entry point lives apart so that the Windows tests can link the whole layer.
list(FILTER SNAPWICK_WIN_SOURCES EXCLUDE REGEX "/app/main_win\\.cpp$")
