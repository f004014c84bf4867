# Cross build for 32-bit Windows with MinGW-w64's posix thread model (the win32
# model has no std::thread or std::mutex in gcc 12). Programs built this way import
# GetTickCount64, so they need Windows Vista or later (Windows 7 is the documented
# minimum). Tests run under Wine through scripts/wine-run.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 6.1)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# gcc 12's -Wrestrict reports impossible 2 GB copies inside libstdc++'s own
# std::string concatenation when optimising for i686 (gcc bug 105329): noise only.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")

get_filename_component(_shelvix_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_shelvix_root}/scripts/wine-run.sh")
