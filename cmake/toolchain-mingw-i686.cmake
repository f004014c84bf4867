# Cross build for 32-bit Windows, the programs we ship. Programs built this way
# import GetTickCount64, so they need Windows Vista or later (Windows 7 is the
# documented minimum). Tests run under Wine through scripts/wine-run.sh.
set(SHELVIX_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-cross.cmake)
