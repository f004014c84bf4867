# Cross build for 64-bit Windows. The programs we ship stay 32-bit (the installer
# must behave as a 32-bit program on 64-bit Windows); this build exists so the
# Windows tests can run on machines that start only 64-bit code, where no 32-bit
# Windows program runs under Wine. Tests run under wine64 through
# scripts/wine-run.sh, in a 64-bit prefix of the build folder.
set(SHELVIX_MINGW_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-cross.cmake)
