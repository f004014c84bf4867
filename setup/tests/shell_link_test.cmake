# A shell link written by the Win32 platform (under Wine), read back by lnkinfo
# (liblnk-utils), a reader no one here wrote. Skips when lnkinfo is not installed.
# -DWRITER=setup_link_writer.exe -DEMULATOR=... -DWORK=folder
find_program(LNKINFO lnkinfo)
if(NOT LNKINFO)
  message("lnkinfo is not installed: skipped")
  return()
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
string(REPLACE "/" "\\" wlink "Z:${WORK}/Shelvix.lnk")
set(target "C:\\Program Files\\Shelvix\\shelvix.exe")
execute_process(COMMAND ${EMULATOR} "${WRITER}" "${wlink}" "${target}" "/open \"My File.txt\""
  "C:\\Program Files\\Shelvix" "Shelvix catalog" "${target}" 2 3
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(passed 0)
set(failed 0)
if(NOT status STREQUAL "0" OR NOT EXISTS "${WORK}/Shelvix.lnk")
  message("link: FAIL the link was not written (${status}): ${out} ${err}")
  message("0 passed, 1 failed")
  return()
endif()
execute_process(COMMAND ${LNKINFO} "${WORK}/Shelvix.lnk" OUTPUT_VARIABLE info RESULT_VARIABLE status)
# lnkinfo separates names and values with tabs and a colon.
string(REGEX REPLACE "[\t ]+:[ ]" ": " info "${info}")
string(REGEX REPLACE "\n[\t]+" "\n" info "${info}")
foreach(want "Local path: ${target}" "Description: Shelvix catalog" "Working directory: C:\\Program Files\\Shelvix"
    "Command line arguments: /open \"My File.txt\"" "Icon location: ${target}" "Icon index: 2")
  string(FIND "${info}" "\n${want}\n" at)
  if(at EQUAL -1)
    message("link: FAIL lnkinfo does not read \"${want}\" (status ${status}):\n${info}")
    math(EXPR failed "${failed} + 1")
  else()
    math(EXPR passed "${passed} + 1")
  endif()
endforeach()
# The show command, at byte 60 of the header (this lnkinfo prints it as 0 whatever
# the file holds), and the header's size and class that start every link.
file(READ "${WORK}/Shelvix.lnk" header LIMIT 64 HEX)
string(SUBSTRING "${header}" 0 8 size)
string(SUBSTRING "${header}" 8 8 clsid)
string(SUBSTRING "${header}" 120 8 show)
if(size STREQUAL "4c000000" AND clsid STREQUAL "01140200" AND show STREQUAL "03000000")
  math(EXPR passed "${passed} + 1")
else()
  message("link: FAIL header: size ${size}, class ${clsid}..., show command ${show}")
  math(EXPR failed "${failed} + 1")
endif()
message("${passed} passed, ${failed} failed")
