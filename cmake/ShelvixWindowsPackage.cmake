# The Windows setup package: build/<preset>/package/ holds what a person copies
# to a disc or a download folder and starts setup.exe from: our setup.exe (with
# the uninstaller inside), the encoded QMXset.dat made from
# packaging/windows/QMXset.src, the two programs, the help file, the licence, the
# icon and the sample collection. Making it runs two of our own tools on the
# build machine: setupdef (to encode the definition file) and shelvix-sample (to
# fill the sample tables). Both do the same on any system, so a build that cannot
# run its own Windows programs takes them from a Linux build (SHELVIX_HOST_TOOLS).
if(NOT WIN32)
  return()
endif()
set(SHELVIX_HOST_TOOLS "" CACHE PATH
  "Linux build folder whose setup/setupdef and catalog/shelvix-sample make the Windows package (empty: this build's own, under Wine)")
set(SHELVIX_PACKAGE_VERSION ${PROJECT_VERSION} CACHE STRING "Version the Windows package installs and registers")
set(SHELVIX_PACKAGE_UPGRADES "" CACHE STRING
  "Earlier versions (a list) the Windows package upgrades; the user's tables and settings stay")
foreach(_part shelvix shelvix-dbf shelvix-sample setup_program setupdef shelvix_help)
  if(NOT TARGET ${_part})
    message(STATUS "package: no ${_part} in this build; the Windows package is not made")
    return()
  endif()
endforeach()
if(SHELVIX_HOST_TOOLS)
  set(_setupdef ${SHELVIX_HOST_TOOLS}/setup/setupdef)
  set(_sample ${SHELVIX_HOST_TOOLS}/catalog/shelvix-sample)
  set(_emulator "")
  set(_tool_depends "")
else()
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(STATUS "package: no emulator and no SHELVIX_HOST_TOOLS; the Windows package is not made")
    return()
  endif()
  set(_setupdef $<TARGET_FILE:setupdef>)
  set(_sample $<TARGET_FILE:shelvix-sample>)
  set(_emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
  set(_tool_depends setupdef shelvix-sample)
endif()

set(_pkg_dir ${CMAKE_BINARY_DIR}/package)
set(_pkg_src ${CMAKE_SOURCE_DIR}/packaging/windows)
add_custom_command(OUTPUT ${_pkg_dir}/QMXset.dat
  COMMAND ${CMAKE_COMMAND}
    -DOUT=${_pkg_dir} -DSRC=${_pkg_src} -DVERSION=${SHELVIX_PACKAGE_VERSION}
    "-DUPGRADES=${SHELVIX_PACKAGE_UPGRADES}"
    -DSETUP=$<TARGET_FILE:setup_program> -DCATALOG=$<TARGET_FILE:shelvix> -DDBF_TOOL=$<TARGET_FILE:shelvix-dbf>
    -DHELP=${CMAKE_BINARY_DIR}/catalog/shelvix.chm -DICON=${CMAKE_BINARY_DIR}/catalog/art/shelvix.ico
    -DSETUPDEF=${_setupdef} -DSAMPLE=${_sample} -DEMULATOR=${_emulator}
    -P ${_pkg_src}/make_package.cmake
  DEPENDS ${_pkg_src}/make_package.cmake ${_pkg_src}/QMXset.src ${_pkg_src}/licence.txt
    setup_program shelvix shelvix-dbf shelvix_help ${_tool_depends}
  COMMENT "Making the Windows setup package in ${_pkg_dir}")
add_custom_target(windows_package ALL DEPENDS ${_pkg_dir}/QMXset.dat)

if(SHELVIX_BUILD_TESTS)
  # The package as a person meets it under Wine: the wizard with the keyboard,
  # the shortcuts, the catalog from its shortcut, an upgrade and the uninstaller
  # (a few minutes; pictures in package_e2e/shots).
  find_program(SHELVIX_LNKINFO lnkinfo)
  find_program(SHELVIX_XDOTOOL xdotool)
  find_program(SHELVIX_WMCTRL wmctrl)
  if(SHELVIX_LNKINFO AND SHELVIX_XDOTOOL AND SHELVIX_WMCTRL)
    add_test(NAME package_windows_e2e
      COMMAND bash ${_pkg_src}/../tests/wine_package_e2e.sh ${_pkg_dir} $<TARGET_FILE:setupdef>
        ${CMAKE_BINARY_DIR}/package_e2e)
    set_tests_properties(package_windows_e2e PROPERTIES LABELS "gui;desktop;package" TIMEOUT 900
      PASS_REGULAR_EXPRESSION "(^|\n)[1-9][0-9]* passed, 0 failed")
  else()
    message(STATUS "package: no lnkinfo, xdotool or wmctrl; the package's Wine test is left out")
  endif()
endif()
