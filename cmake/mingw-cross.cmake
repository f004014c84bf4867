# What the two MinGW-w64 toolchain files share: the compilers of the processor
# named in SHELVIX_MINGW_PROCESSOR (i686 or x86_64), the posix thread model (the
# win32 model has no std::thread or std::mutex in gcc 12), the cross search paths,
# and Wine as the way to run what they build (scripts/wine-run.sh).
set(_mingw ${SHELVIX_MINGW_PROCESSOR}-w64-mingw32)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 6.1)
set(CMAKE_SYSTEM_PROCESSOR ${SHELVIX_MINGW_PROCESSOR})
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# gcc 12's -Wrestrict reports impossible copies inside libstdc++'s own std::string
# concatenation when optimising for MinGW (gcc bug 105329): noise only.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")

get_filename_component(_shelvix_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_shelvix_root}/scripts/wine-run.sh")
