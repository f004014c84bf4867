# Cross build for 64-bit Windows with MinGW-w64's posix thread model. The programs
# we ship stay 32-bit (the installer must behave as a 32-bit program on 64-bit
# Windows); this build exists so the Windows tests can run on machines that start
# only 64-bit code, where no 32-bit Windows program runs under Wine. Tests run
# under wine64 through scripts/wine-run.sh, in a 64-bit prefix of this build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 6.1)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# gcc 12's -Wrestrict reports impossible copies inside libstdc++'s own std::string
# concatenation when optimising for MinGW (gcc bug 105329): noise only.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")

get_filename_component(_shelvix_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_shelvix_root}/scripts/wine-run.sh")
