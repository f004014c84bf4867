# The Windows setup program's smoke test, under Wine and Xvfb: three unattended
# runs whose reports (what the program would show) are checked.
#  1. setup.exe beside the sample QMXset.dat: reads it, shows the start-up message
#     and the summary window, saves a picture of it, exit code 0.
#  2. An encoded copy named on the command line with a switch: read from that
#     folder, decoded, exit code 0.
#  3. A named definition file that is not there: the "did you extract" message,
#     exit code 1.
#  4. A very silent patch whose definition file lacks NAME: the reason in the
#     error-report file of the temporary folder, exit code 1.
#  5. A very silent patch for a package that excludes every Windows: no window,
#     "Your version of Windows is not supported." in the error-report file, exit 1.
#  6. A package with the welcome splash: the splash's picture at the end of its
#     fade shows the fade's last colour; exit code 0.
# Prints "6 passed, 0 failed" like the test programs, or "smoke: FAIL ..." lines.
# -DPROGRAM=setup.exe -DSETUPDEF=setupdef.exe -DSAMPLE=QMXset.dat -DEMULATOR=...
# -DXVFB_RUN=... -DWORK=folder -DWINE_PREFIX=the prefix wine-run.sh uses
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/own" "${WORK}/pkg" "${WORK}/empty")
file(COPY "${PROGRAM}" DESTINATION "${WORK}/own")
file(COPY "${SAMPLE}" DESTINATION "${WORK}/own")
get_filename_component(exe_name "${PROGRAM}" NAME)

# Wine shows the Linux root as drive Z:.
function(windows_path out path)
  string(REPLACE "/" "\\" p "${path}")
  set(${out} "Z:${p}" PARENT_SCOPE)
endfunction()

set(passed 0)
set(failed 0)

# run(name program expected_exit [arguments...]): runs the program unattended and
# leaves its report in report_text.
function(run name program expected)
  set(report "${WORK}/${name}-report.txt")
  windows_path(wreport "${report}")
  set(ENV{SHELVIX_SETUP_REPORT} "${wreport}")
  set(shot "${WORK}/${name}.bmp")
  windows_path(wshot "${shot}")
  set(ENV{SHELVIX_SCREENSHOT} "${wshot}")
  # Displays from :140 up, clear of the catalog's smoke test (from :99) when ctest
  # runs both at once: two xvfb-run -a starting together may pick the same number.
  # A window that the display refused to create (the report says which call
  # failed) is the test machine's trouble, not the program's: one more try.
  foreach(attempt 1 2)
    file(REMOVE "${report}")
    execute_process(
      COMMAND timeout 120 ${XVFB_RUN} -n 140 -a -s "-screen 0 1024x768x24" ${EMULATOR} "${program}" ${ARGN}
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(window_failed 0)
    if(EXISTS "${report}")
      file(STRINGS "${report}" window_lines REGEX "^window: ")
      if(window_lines)
        set(window_failed 1)
      endif()
    endif()
    if(NOT window_failed)
      break()
    endif()
    message("smoke: note ${name}: ${window_lines}; trying again")
  endforeach()
  set(report_text "" PARENT_SCOPE)
  set(ok 1)
  if(NOT status STREQUAL "${expected}")
    message("smoke: FAIL ${name}: exit code ${status}, expected ${expected}\n${out}\n${err}")
    set(ok 0)
  endif()
  if(EXISTS "${report}")
    file(READ "${report}" text)
    set(report_text "${text}" PARENT_SCOPE)
  else()
    message("smoke: FAIL ${name}: no report at ${report}")
    set(ok 0)
  endif()
  set(run_ok ${ok} PARENT_SCOPE)
endfunction()

# expect(name text...): every text must be in the report. A function, not a
# macro: a macro would parse the report's Windows paths ("\tmp\c...") as escapes.
function(expect name)
  foreach(want IN LISTS ARGN)
    string(FIND "${report_text}" "${want}" at)
    if(at EQUAL -1)
      message("smoke: FAIL ${name}: the report lacks \"${want}\":\n${report_text}")
      set(run_ok 0 PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

macro(count)
  if(run_ok)
    math(EXPR passed "${passed} + 1")
  else()
    math(EXPR failed "${failed} + 1")
  endif()
endmacro()

# 1. Beside its definition file.
windows_path(wown "${WORK}/own")
run(own "${WORK}/own/${exe_name}" 0)
expect(own "title: Shelvix Setup" "setup folder: ${wown}\n" "notice: Welcome to the Shelvix catalog."
  "Program: Shelvix 1.0" "Encoded file: no" "exit: 0")
if(NOT EXISTS "${WORK}/own.bmp")
  message("smoke: FAIL own: no picture of the summary window")
  set(run_ok 0)
else()
  # A painted window: the report box is white low in its right part, and the
  # window's margin below it has the (non-white, non-black) dialog colour.
  set(bmp "${WORK}/own.bmp")
  file(READ "${bmp}" header OFFSET 18 LIMIT 8 HEX)
  macro(le32 out hex)
    string(SUBSTRING "${hex}" 0 2 b0)
    string(SUBSTRING "${hex}" 2 2 b1)
    math(EXPR ${out} "0x${b1}${b0}")
  endmacro()
  le32(width "${header}")
  string(SUBSTRING "${header}" 8 8 hheight)
  le32(height "${hheight}")
  math(EXPR stride "(${width} * 3 + 3) / 4 * 4")
  # pixel(out x y): the colour at x, y counted from the top-left (rows are stored bottom-up).
  function(pixel out x y)
    math(EXPR offset "54 + (${height} - 1 - ${y}) * ${stride} + ${x} * 3")
    file(READ "${bmp}" p OFFSET ${offset} LIMIT 3 HEX)
    set(${out} "${p}" PARENT_SCOPE)
  endfunction()
  math(EXPR box_x "${width} * 7 / 8")
  math(EXPR box_y "${height} * 4 / 5")
  math(EXPR margin_x "${width} / 32")
  math(EXPR margin_y "${height} - 12")
  pixel(box ${box_x} ${box_y})
  pixel(margin ${margin_x} ${margin_y})
  if(width LESS 300 OR NOT box STREQUAL "ffffff" OR margin STREQUAL "ffffff" OR margin STREQUAL "000000")
    message("smoke: FAIL own: the picture (${width} x ${height}) does not show a painted window: "
      "report box ${box}, margin ${margin}")
    set(run_ok 0)
  endif()
endif()
count()

# 2. An encoded file named on the command line.
windows_path(wsample "${SAMPLE}")
windows_path(wpkg "${WORK}/pkg")
execute_process(COMMAND ${EMULATOR} "${SETUPDEF}" encode "${wsample}" "${wpkg}\\QMXset.dat"
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(NOT status STREQUAL "0" OR NOT EXISTS "${WORK}/pkg/QMXset.dat")
  message("smoke: FAIL encoded: setupdef could not encode the sample (${status})")
  math(EXPR failed "${failed} + 1")
else()
  run(encoded "${PROGRAM}" 0 "${wpkg}\\QMXset.dat" /NOREMOVELOGFILE)
  expect(encoded "setup folder: ${wpkg}\n" "switches: /NOREMOVELOGFILE" "Encoded file: yes" "Program: Shelvix 1.0"
    "exit: 0")
  count()
endif()

# 3. No definition file where the command line says.
windows_path(wempty "${WORK}/empty")
run(missing "${PROGRAM}" 1 "${wempty}\\QMXset.dat")
expect(missing "notice: Setup Error! Did you extract your files?" "exit: 1")
count()

# very_silent(name definition_text expected_notice report_regex): a very silent run
# of that definition file: no window, exit code 1, the reason in qmxreturnerror.dat
# of the temporary folder.
function(very_silent name definition notice reason_regex)
  file(MAKE_DIRECTORY "${WORK}/${name}")
  file(WRITE "${WORK}/${name}/QMXset.dat" "${definition}")
  file(GLOB old_reports "${WINE_PREFIX}/drive_c/users/*/Temp/qmxreturnerror.dat")
  if(old_reports)
    file(REMOVE ${old_reports})
  endif()
  windows_path(wfolder "${WORK}/${name}")
  run(${name} "${PROGRAM}" 1 "${wfolder}\\QMXset.dat" /VERYSILENT)
  expect(${name} "notice: ${notice}" "exit: 1")
  file(GLOB reports "${WINE_PREFIX}/drive_c/users/*/Temp/qmxreturnerror.dat")
  if(NOT reports)
    message("smoke: FAIL ${name}: no qmxreturnerror.dat in the temporary folder of ${WINE_PREFIX}")
    set(run_ok 0)
  else()
    file(READ "${reports}" reason)
    if(NOT reason MATCHES "${reason_regex}")
      message("smoke: FAIL ${name}: qmxreturnerror.dat holds \"${reason}\"")
      set(run_ok 0)
    endif()
  endif()
  set(run_ok ${run_ok} PARENT_SCOPE)
endfunction()

# 4. Very silent, a patch whose definition file lacks NAME.
very_silent(silent "<PROGRAMINFO>\r\nTYPE:PATCH\r\n</PROGRAMINFO>\r\n<INSTALL>\r\na <TO> b\r\n</INSTALL>\r\n"
  "QMXset.dat error: You are missing the required NAME statement"
  "^QMXset.dat error: You are missing the required NAME statement")
count()

# 5. Very silent on a Windows the package excludes (both word sizes: every one).
very_silent(excluded "<PROGRAMINFO>\r\nNAME:Shelvix\r\nTYPE:PATCH\r\nPATCHTHIS:1.0\r\n</PROGRAMINFO>\r\n<PREREQUISITES>\r\nNOINSTALLOS:ALL32BIT,ALL64BIT\r\n</PREREQUISITES>\r\n<INSTALL>\r\na <TO> b\r\n</INSTALL>\r\n"
  "This program is not compatible with your version of Windows"
  "^Your version of Windows is not supported\\.\r?\n$")
count()

# 6. The welcome splash, pictured once its fade has ended.
file(MAKE_DIRECTORY "${WORK}/splash")
file(WRITE "${WORK}/splash/QMXset.dat" "<PROGRAMINFO>\r\nNAME:Shelvix\r\nVERSION:1.0\r\n</PROGRAMINFO>\r\n"
  "<INSTALL>\r\na <TO> <PROGRAMFOLDER>\r\n</INSTALL>\r\n<GUI>\r\nSHOWWELCOME:1\r\nWELCOMEVERSION:1\r\n</GUI>\r\n")
windows_path(wsplash "${WORK}/splash")
windows_path(wsplashshot "${WORK}/splash-fade.bmp")
set(ENV{SHELVIX_SPLASH_SCREENSHOT} "${wsplashshot}")
run(splash "${PROGRAM}" 0 "${wsplash}\\QMXset.dat")
unset(ENV{SHELVIX_SPLASH_SCREENSHOT})
expect(splash "splash: Welcome to | Shelvix 1.0" "exit: 0")
if(NOT EXISTS "${WORK}/splash-fade.bmp")
  message("smoke: FAIL splash: no picture of the splash")
  set(run_ok 0)
else()
  # The fade ends at RGB(96, 158, 237): stored as blue, green, red.
  file(READ "${WORK}/splash-fade.bmp" header OFFSET 18 LIMIT 8 HEX)
  string(SUBSTRING "${header}" 0 2 w0)
  string(SUBSTRING "${header}" 2 2 w1)
  math(EXPR swidth "0x${w1}${w0}")
  math(EXPR sstride "(${swidth} * 3 + 3) / 4 * 4")
  math(EXPR soffset "54 + 10 * ${sstride} + 10 * 3")
  file(READ "${WORK}/splash-fade.bmp" corner OFFSET ${soffset} LIMIT 3 HEX)
  if(NOT corner STREQUAL "ed9e60")
    message("smoke: FAIL splash: the picture's corner is ${corner}, not the fade's last colour ed9e60")
    set(run_ok 0)
  endif()
endif()
count()

message("${passed} passed, ${failed} failed")
