# Reads setup.exe's version resource with exiftool, a reader no one here wrote.
# -DPROGRAM=setup.exe -DVERSION=x.y.z. Skips when exiftool is not installed.
find_program(EXIFTOOL exiftool)
if(NOT EXIFTOOL)
  message("exiftool is not installed: skipped")
  return()
endif()
execute_process(COMMAND ${EXIFTOOL} -s -s -CompanyName -FileDescription -ProductName -FileVersion
  -ProductVersion -OriginalFileName "${PROGRAM}" OUTPUT_VARIABLE out RESULT_VARIABLE status)
set(passed 0)
set(failed 0)
foreach(want "CompanyName: Shelvix" "FileDescription: Shelvix Setup" "ProductName: Shelvix"
    "FileVersion: ${VERSION}.0" "ProductVersion: ${VERSION}" "OriginalFileName: setup.exe")
  string(FIND "${out}" "${want}\n" at)
  if(at EQUAL -1)
    message("version: FAIL exiftool does not read \"${want}\" (status ${status}):\n${out}")
    math(EXPR failed "${failed} + 1")
  else()
    math(EXPR passed "${passed} + 1")
  endif()
endforeach()
message("${passed} passed, ${failed} failed")
