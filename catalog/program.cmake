# The catalog program "shelvix" (wxWidgets). Linux uses the system's wxGTK;
# Windows uses the static wxMSW that scripts/build-wxmsw.sh caches outside the
# clone. Without wx the program is left out and everything else still builds.
if(WIN32)
  # One wxMSW build per processor, each cached by scripts/build-wxmsw.sh.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(_wx_default /var/cache/shelvix/wxmsw64-3.2/bin/wx-config)
  else()
    set(_wx_default /var/cache/shelvix/wxmsw-3.2/bin/wx-config)
  endif()
else()
  find_program(_wx_found wx-config)
  set(_wx_default "${_wx_found}")
endif()
set(SHELVIX_WX_CONFIG "${_wx_default}" CACHE FILEPATH "wx-config of the wxWidgets 3.2 build the catalog uses")
if(NOT SHELVIX_WX_CONFIG OR NOT EXISTS "${SHELVIX_WX_CONFIG}")
  message(STATUS "catalog: no wx-config (${SHELVIX_WX_CONFIG}); the program shelvix is not built")
  return()
endif()

set(_wx_libs core,base,html)
execute_process(COMMAND ${SHELVIX_WX_CONFIG} --cxxflags OUTPUT_VARIABLE _wx_cxx OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE _wx_rc)
execute_process(COMMAND ${SHELVIX_WX_CONFIG} --libs ${_wx_libs} OUTPUT_VARIABLE _wx_ld OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT _wx_rc EQUAL 0)
  message(STATUS "catalog: ${SHELVIX_WX_CONFIG} failed; the program shelvix is not built")
  return()
endif()
separate_arguments(_wx_cxx UNIX_COMMAND "${_wx_cxx}")
# wx's headers are a system library's: our warning flags (and -Werror) are for our code.
# (The resource compiler below takes the plain -I folders of _wx_cxx.)
set(_wx_cxx_system ${_wx_cxx})
list(TRANSFORM _wx_cxx_system REPLACE "^-I(.+)$" "SHELL:-isystem \\1")
separate_arguments(_wx_ld UNIX_COMMAND "${_wx_ld}")
add_library(shelvix_wx INTERFACE)
target_compile_options(shelvix_wx INTERFACE ${_wx_cxx_system})
target_link_libraries(shelvix_wx INTERFACE ${_wx_ld})

# --- artwork: our own SVG drawings, rendered to JPEG and compiled in ----------------
find_program(SHELVIX_RSVG rsvg-convert REQUIRED)
find_program(SHELVIX_IM_CONVERT NAMES convert-im6.q16 convert-im6 convert REQUIRED)
set(_art_sources)
foreach(_art main_photo about icon)
  set(_svg ${CMAKE_CURRENT_SOURCE_DIR}/art/${_art}.svg)
  set(_png ${CMAKE_CURRENT_BINARY_DIR}/art/${_art}.png)
  set(_jpg ${CMAKE_CURRENT_BINARY_DIR}/art/${_art}.jpg)
  set(_cpp ${CMAKE_CURRENT_BINARY_DIR}/art/${_art}_jpg.cpp)
  add_custom_command(OUTPUT ${_cpp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/art
    COMMAND ${SHELVIX_RSVG} -o ${_png} ${_svg}
    COMMAND ${SHELVIX_IM_CONVERT} ${_png} -background white -flatten -quality 90 ${_jpg}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${_jpg} -DOUTPUT=${_cpp} -DSYMBOL=shelvix_art_${_art}
      -P ${CMAKE_CURRENT_SOURCE_DIR}/embed.cmake
    DEPENDS ${_svg} ${CMAKE_CURRENT_SOURCE_DIR}/embed.cmake
    COMMENT "Rendering catalog/art/${_art}.svg")
  list(APPEND _art_sources ${_cpp})
endforeach()

# --- the help file, shelvix.chm, beside the program -------------------------------
find_program(SHELVIX_CHMCMD chmcmd)
set(_help_pages index.html main_window.html screens.html settings.html)
if(SHELVIX_CHMCMD)
  set(_help_dir ${CMAKE_CURRENT_BINARY_DIR}/help)
  file(MAKE_DIRECTORY ${_help_dir})
  set(_help_inputs)
  foreach(_f shelvix.hhp toc.hhc ${_help_pages})
    list(APPEND _help_inputs ${CMAKE_CURRENT_SOURCE_DIR}/help/${_f})
  endforeach()
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/shelvix.chm
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_help_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${_help_inputs} ${_help_dir}
    COMMAND ${SHELVIX_CHMCMD} --no-html-scan shelvix.hhp > chmcmd.log
    COMMAND ${CMAKE_COMMAND} -E copy ${_help_dir}/shelvix.chm ${CMAKE_CURRENT_BINARY_DIR}/shelvix.chm
    WORKING_DIRECTORY ${_help_dir}
    DEPENDS ${_help_inputs}
    COMMENT "Compiling the help file shelvix.chm")
  add_custom_target(shelvix_help ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/shelvix.chm)
else()
  message(STATUS "catalog: no chmcmd (Debian fp-utils); shelvix.chm is not built")
endif()

# --- the control layer, the screens above it, and the program above both -----------
# Dependencies point down: program/ (the entry, unattended modes) uses screens/,
# screens/ use the wx controls and the rules of app/ and controls/, and nothing
# below includes anything above it.
add_library(shelvix_catalog_wx STATIC
  controls/command_bar_view.cpp
  controls/db_controls.cpp
  controls/db_navigator.cpp
  controls/dual_list_dialog.cpp
  controls/message_dialogs.cpp
  controls/wx_support.cpp)
target_link_libraries(shelvix_catalog_wx PUBLIC shelvix_catalog_platform shelvix_catalog_tables shelvix_wx)

add_library(shelvix_catalog_screens STATIC
  screens/about_box.cpp
  screens/art.cpp
  screens/company_screen.cpp
  screens/entry_screen.cpp
  screens/fonts.cpp
  screens/grid_help.cpp
  screens/grid_memo.cpp
  screens/grid_screen.cpp
  screens/grid_table.cpp
  screens/list_screen.cpp
  screens/main_frame.cpp
  screens/modal_frame.cpp
  screens/record_screen.cpp
  screens/report_output.cpp
  ${_art_sources})
target_link_libraries(shelvix_catalog_screens PUBLIC shelvix_catalog_wx shelvix_catalog_report)

# The entry runs a report from the command line before any window system starts.
if(WIN32)
  set(_entry platform/program_entry_win32.cpp)
else()
  set(_entry platform/program_entry_posix.cpp)
endif()
add_executable(shelvix WIN32 program/shelvix_app.cpp program/layout_file.cpp program/screenshot_tour.cpp
  platform/program_entry.cpp ${_entry})
target_link_libraries(shelvix PRIVATE shelvix_catalog_screens shelvix_catalog_report)
if(WIN32)
  target_link_libraries(shelvix PRIVATE shell32)
  # The program's icon (drawn from art/icon.svg at 16 to 256 pixels), version
  # facts and manifest. windres sees only include folders, not wx's flags.
  enable_language(RC)
  set(_ico ${CMAKE_CURRENT_BINARY_DIR}/art/shelvix.ico)
  add_custom_command(OUTPUT ${_ico}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/art
    COMMAND ${SHELVIX_RSVG} -w 256 -h 256 -o ${CMAKE_CURRENT_BINARY_DIR}/art/icon256.png
      ${CMAKE_CURRENT_SOURCE_DIR}/art/icon.svg
    COMMAND ${SHELVIX_IM_CONVERT} ${CMAKE_CURRENT_BINARY_DIR}/art/icon256.png
      -define icon:auto-resize=256,48,32,16 ${_ico}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/art/icon.svg
    COMMENT "Drawing the program icon shelvix.ico")
  add_custom_target(shelvix_icon DEPENDS ${_ico})
  target_sources(shelvix PRIVATE program/shelvix.rc)
  add_dependencies(shelvix shelvix_icon)
  set(_wx_rc_includes ${CMAKE_CURRENT_BINARY_DIR}/art)
  foreach(_flag ${_wx_cxx})
    if(_flag MATCHES "^-I(.+)")
      list(APPEND _wx_rc_includes ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set_source_files_properties(program/shelvix.rc PROPERTIES
    INCLUDE_DIRECTORIES "${_wx_rc_includes}"
    OBJECT_DEPENDS ${_ico})
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/art/shelvix_version.h
    "#define SHELVIX_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0\n"
    "#define SHELVIX_VERSION_TEXT \"${PROJECT_VERSION}\"\n")
endif()
if(TARGET shelvix_help)
  add_dependencies(shelvix shelvix_help)
endif()

if(SHELVIX_BUILD_TESTS)
  # Start in an empty folder, create the six tables, show the main window, save a
  # picture of it and close by itself; then the tables' headers must read back.
  find_program(SHELVIX_XVFB_RUN xvfb-run)
  if(SHELVIX_XVFB_RUN)
    add_test(NAME catalog_smoke
      COMMAND ${CMAKE_COMMAND}
        -DPROGRAM=$<TARGET_FILE:shelvix>
        -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
        -DXVFB_RUN=${SHELVIX_XVFB_RUN}
        -DWORK=${CMAKE_CURRENT_BINARY_DIR}/smoke
        -DSHOT_EXT=$<IF:$<BOOL:${WIN32}>,bmp,png>
        -P ${CMAKE_CURRENT_SOURCE_DIR}/smoke_test.cmake)
    set_tests_properties(catalog_smoke PROPERTIES TIMEOUT 240
      PASS_REGULAR_EXPRESSION "(^|\n)1 passed, 0 failed" FAIL_REGULAR_EXPRESSION "smoke: FAIL")
  endif()
endif()

if(SHELVIX_BUILD_TESTS)
  # Reports from the command line, with no display (the Windows build under Wine too).
  add_test(NAME catalog_report_cli
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:shelvix> -DSAMPLE=$<TARGET_FILE:shelvix-sample>
      -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/report_cli
      -P ${CMAKE_CURRENT_SOURCE_DIR}/report/tests/report_cli_test.cmake)
  # Under Wine each of its five program starts can take tens of seconds on a
  # loaded machine with a fresh prefix (the first run there timed out at 120 s).
  if(CMAKE_CROSSCOMPILING)
    set(report_cli_timeout 600)
  else()
    set(report_cli_timeout 120)
  endif()
  set_tests_properties(catalog_report_cli PROPERTIES TIMEOUT ${report_cli_timeout}
    PASS_REGULAR_EXPRESSION "(^|\n)[1-9][0-9]* passed, 0 failed" FAIL_REGULAR_EXPRESSION "report-cli: FAIL")
endif()

if(SHELVIX_BUILD_TESTS AND NOT CMAKE_CROSSCOMPILING)
  # The real screens driven by a simulated person under Xvfb; slow-ish, so
  # labelled "gui". Left out where there is no xvfb-run.
  add_executable(catalog_screens_ui_tests screens/tests/screens_ui_test.cpp)
  target_link_libraries(catalog_screens_ui_tests PRIVATE shelvix_test_main shelvix_catalog_screens
    shelvix_storage_test_support)
  target_compile_definitions(catalog_screens_ui_tests PRIVATE
    SHELVIX_DBF_TOOL="$<TARGET_FILE:shelvix-dbf>"
    SHELVIX_SAMPLE_JPEG="${CMAKE_CURRENT_BINARY_DIR}/art/about.jpg")
  add_dependencies(catalog_screens_ui_tests shelvix-dbf)
  if(SHELVIX_XVFB_RUN)
    add_test(NAME catalog_screens_ui
      COMMAND ${SHELVIX_XVFB_RUN} -a -s "-screen 0 1024x900x24" $<TARGET_FILE:catalog_screens_ui_tests>)
    set_tests_properties(catalog_screens_ui PROPERTIES LABELS gui TIMEOUT 300
      PASS_REGULAR_EXPRESSION "(^|\n)[1-9][0-9]* passed, 0 failed")
  endif()
endif()

if(SHELVIX_BUILD_TESTS)
  # The grid view's real window, driven the same way. The Windows build runs
  # it under Wine on a desktop with a window manager and in a prefix of its
  # own; a fresh prefix takes one to two minutes on a busy machine, the run
  # itself under one.
  add_executable(catalog_grid_ui_tests screens/tests/grid_screen_ui_test.cpp)
  target_link_libraries(catalog_grid_ui_tests PRIVATE shelvix_test_main shelvix_catalog_screens
    shelvix_storage_test_support)
  find_program(SHELVIX_OPENBOX openbox)
  find_program(SHELVIX_XDOTOOL xdotool)
  find_program(SHELVIX_XVFB Xvfb)
  if(CMAKE_CROSSCOMPILING)
    if(CMAKE_CROSSCOMPILING_EMULATOR AND SHELVIX_OPENBOX AND SHELVIX_XDOTOOL AND SHELVIX_XVFB)
      add_test(NAME catalog_grid_ui
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/screens/tests/wine_ui_test.sh
          $<TARGET_FILE:catalog_grid_ui_tests> ${CMAKE_CURRENT_BINARY_DIR}/grid_ui)
      set_tests_properties(catalog_grid_ui PROPERTIES LABELS gui TIMEOUT 600
        PASS_REGULAR_EXPRESSION "(^|\n)[1-9][0-9]* passed, 0 failed"
        FAIL_REGULAR_EXPRESSION "wine-ui-test: the program ended with status")
    endif()
  elseif(SHELVIX_XVFB_RUN)
    add_test(NAME catalog_grid_ui
      COMMAND ${SHELVIX_XVFB_RUN} -a -s "-screen 0 1024x900x24" $<TARGET_FILE:catalog_grid_ui_tests>)
    set_tests_properties(catalog_grid_ui PROPERTIES LABELS gui TIMEOUT 300
      PASS_REGULAR_EXPRESSION "(^|\n)[1-9][0-9]* passed, 0 failed")
  endif()
endif()

if(SHELVIX_BUILD_TESTS)
  # The program on a desktop (openbox on Xvfb), driven from outside with
  # xdotool and wmctrl, with the table tool of the same build to read back what
  # was stored; the Windows build runs the same script under Wine, which draws
  # into that display. Two to four minutes, so labelled "gui" and "desktop".
  find_program(SHELVIX_OPENBOX openbox)
  find_program(SHELVIX_XDOTOOL xdotool)
  find_program(SHELVIX_WMCTRL wmctrl)
  find_program(SHELVIX_XVFB Xvfb)
  find_program(SHELVIX_XPROP xprop)
  if(SHELVIX_OPENBOX AND SHELVIX_XDOTOOL AND SHELVIX_WMCTRL AND SHELVIX_XVFB AND SHELVIX_XPROP)
    add_test(NAME catalog_desktop_e2e
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/screens/tests/desktop_e2e.sh $<TARGET_FILE:shelvix>
        $<TARGET_FILE:shelvix-dbf> ${CMAKE_CURRENT_BINARY_DIR}/desktop_e2e ${CMAKE_CURRENT_BINARY_DIR}/art/about.jpg)
    set_tests_properties(catalog_desktop_e2e PROPERTIES LABELS "gui;desktop" TIMEOUT 600
      PASS_REGULAR_EXPRESSION "(^|\n)[1-9][0-9]* passed, 0 failed")
  else()
    message(STATUS "catalog: no openbox, xdotool, wmctrl, xprop or Xvfb; the desktop test is left out")
  endif()
endif()
