# Cross-compiles the Windows programs for x86_64 with Debian's mingw-w64 (posix thread model,
# which is the one that has std::thread and std::mutex).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SNAPWICK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SNAPWICK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SNAPWICK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${SNAPWICK_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${SNAPWICK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
