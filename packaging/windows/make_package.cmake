# Makes the Windows setup package in OUT (see cmake/ShelvixWindowsPackage.cmake):
#   cmake -DOUT=... -DSRC=packaging/windows -DVERSION=x.y.z -DUPGRADES="a;b" \
#     -DSETUP=setup.exe -DCATALOG=shelvix.exe -DDBF_TOOL=shelvix-dbf.exe -DHELP=shelvix.chm \
#     -DICON=shelvix.ico -DSETUPDEF=setupdef -DSAMPLE=shelvix-sample [-DEMULATOR=wine-run.sh] \
#     -P make_package.cmake
# With EMULATOR the two tools are Windows programs: their path arguments are
# given as Wine sees the Linux file system (drive Z:).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/Sample)
file(COPY ${SETUP} ${CATALOG} ${DBF_TOOL} ${HELP} ${ICON} DESTINATION ${OUT})

# Windows' own line ending for the texts a person opens; `lead` goes first.
function(write_windows_text from to lead)
  file(READ ${from} _text)
  string(REPLACE "\r\n" "\n" _text "${_text}")
  string(REPLACE "\n" "\r\n" _text "${_text}")
  file(WRITE ${to} "${lead}${_text}")
endfunction()
# The wizard shows the licence file without its first two bytes (the length
# word a Basic program writes before a string): an empty first line gives them.
write_windows_text(${SRC}/licence.txt ${OUT}/licence.txt "\r\n")

function(tool_path path out)
  if(EMULATOR)
    string(REPLACE "/" "\\" path "Z:${path}")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

tool_path(${OUT}/Sample _sample_dir)
execute_process(COMMAND ${EMULATOR} ${SAMPLE} ${_sample_dir} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "package: shelvix-sample failed (${_rc}): ${_out}")
endif()
file(GLOB _tables ${OUT}/Sample/*)
list(LENGTH _tables _count)
if(_count LESS 6)
  message(FATAL_ERROR "package: the sample collection has only ${_count} files")
endif()

# What Add/Remove Programs shows as the size: the installed files in KB.
set(_bytes 0)
file(GLOB_RECURSE _installed ${OUT}/*)
foreach(_f ${_installed})
  get_filename_component(_name ${_f} NAME)
  if(NOT _name STREQUAL "setup.exe")
    file(SIZE ${_f} _size)
    math(EXPR _bytes "${_bytes} + ${_size}")
  endif()
endforeach()
math(EXPR SHELVIX_PACKAGE_SIZE_KB "(${_bytes} + 1023) / 1024")

set(SHELVIX_PACKAGE_VERSION ${VERSION})
set(SHELVIX_PACKAGE_UPGRADE_LINES "")
foreach(_old ${UPGRADES})
  string(APPEND SHELVIX_PACKAGE_UPGRADE_LINES "UPGRADETHIS:Shelvix ${_old}\n")
endforeach()
get_filename_component(_work ${OUT} DIRECTORY)
configure_file(${SRC}/QMXset.src ${_work}/package-QMXset.lf @ONLY)
write_windows_text(${_work}/package-QMXset.lf ${_work}/package-QMXset.txt "")
file(REMOVE ${_work}/package-QMXset.lf)

tool_path(${_work}/package-QMXset.txt _plain)
tool_path(${OUT}/QMXset.dat _encoded)
execute_process(COMMAND ${EMULATOR} ${SETUPDEF} check ${_plain} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "package: setupdef check refuses the definition file (${_rc}): ${_out}")
endif()
execute_process(COMMAND ${EMULATOR} ${SETUPDEF} encode ${_plain} ${_encoded} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "package: setupdef encode failed (${_rc}): ${_out}")
endif()
message(STATUS "package: ${OUT} (Shelvix ${VERSION}, ${SHELVIX_PACKAGE_SIZE_KB} KB installed)")
