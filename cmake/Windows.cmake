enable_language(RC)
# Unicode everywhere, the API of Windows 10 (the oldest Windows the programs support: the
# manifests, the installer and the README say the same), statically linked so each exe runs on a
# bare system. Large-address aware: a 32-bit program on 64-bit Windows gets 4 GB of address
# space, which a capture of an 8K screen with its picture-sized buffers needs.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00
                        WINVER=0x0A00)
add_link_options(-static -static-libgcc -static-libstdc++)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # The x86_64 linker marks every program so by itself.
    add_link_options(-Wl,--large-address-aware)
endif()
include("${CMAKE_CURRENT_LIST_DIR}/DelayLoad.cmake")
# Resource compiler: the program's headers are found from src/.
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -I${CMAKE_SOURCE_DIR}/src -I${CMAKE_BINARY_DIR}/generated")
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/tools/wine/wine-run")
endif()
