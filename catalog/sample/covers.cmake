# Cover pictures of the sample collection: our own drawings, one SVG template
# filled in per title, rendered to JPEG at build time and compiled into
# shelvix-sample, which stores them in the PIC memos.
find_program(SHELVIX_RSVG rsvg-convert REQUIRED)
find_program(SHELVIX_IM_CONVERT NAMES convert-im6.q16 convert-im6 convert REQUIRED)

set(SHELVIX_COVER_SOURCES)
function(shelvix_cover name)
  cmake_parse_arguments(C "" "TOP;BOTTOM;ACCENT;HILL;HILL2;INK;BYINK;SUNX;SUNR;WAVE1;WAVE2;LINE1;LINE2;BYLINE" "" ${ARGN})
  foreach(_v TOP BOTTOM ACCENT HILL HILL2 INK BYINK SUNX SUNR WAVE1 WAVE2 LINE1 LINE2 BYLINE)
    set(${_v} "${C_${_v}}")
  endforeach()
  if(NOT BYINK)
    set(BYINK "${INK}")  # the byline sits on the lower hill
  endif()
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/covers)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/sample/covers/cover.svg.in ${_dir}/${name}.svg @ONLY)
  set(_cpp ${_dir}/${name}_jpg.cpp)
  add_custom_command(OUTPUT ${_cpp}
    COMMAND ${SHELVIX_RSVG} -o ${_dir}/${name}.png ${_dir}/${name}.svg
    COMMAND ${SHELVIX_IM_CONVERT} ${_dir}/${name}.png -background white -flatten -quality 85 ${_dir}/${name}.jpg
    COMMAND ${CMAKE_COMMAND} -DINPUT=${_dir}/${name}.jpg -DOUTPUT=${_cpp} -DSYMBOL=shelvix_cover_${name}
      -P ${CMAKE_CURRENT_SOURCE_DIR}/embed.cmake
    DEPENDS ${_dir}/${name}.svg ${CMAKE_CURRENT_SOURCE_DIR}/embed.cmake
    COMMENT "Rendering the sample cover ${name}")
  set(SHELVIX_COVER_SOURCES ${SHELVIX_COVER_SOURCES} ${_cpp} PARENT_SCOPE)
endfunction()

shelvix_cover(lighthouse TOP "#1d2b4f" BOTTOM "#6b7fa8" ACCENT "#f4d35e" HILL "#2e4057" HILL2 "#14213d"
  INK "#f7f1e3" SUNX 210 SUNR 34 WAVE1 260 WAVE2 310
  LINE1 "THE LIGHTHOUSE" LINE2 "KEEPER" BYLINE "MARGARET ELLWOOD")
shelvix_cover(atlas TOP "#e9d8a6" BOTTOM "#ca6702" ACCENT "#9b2226" HILL "#bb3e03" HILL2 "#6a3005"
  INK "#2b1a0e" BYINK "#f3e1c0" SUNX 90 SUNR 46 WAVE1 250 WAVE2 290
  LINE1 "ATLAS OF" LINE2 "FORGOTTEN ROADS" BYLINE "TOMAS BRANDT")
shelvix_cover(orchard TOP "#d8f3dc" BOTTOM "#74c69d" ACCENT "#e76f51" HILL "#40916c" HILL2 "#1b4332"
  INK "#081c15" BYINK "#d8f3dc" SUNX 150 SUNR 40 WAVE1 270 WAVE2 300
  LINE1 "THE CLOCKWORK" LINE2 "ORCHARD" BYLINE "JUNE HARROW")
shelvix_cover(salt TOP "#03045e" BOTTOM "#0077b6" ACCENT "#caf0f8" HILL "#023e8a" HILL2 "#001845"
  INK "#ffffff" SUNX 220 SUNR 22 WAVE1 280 WAVE2 320
  LINE1 "SALT AND" LINE2 "STARLIGHT" BYLINE "ODIN FAIRWEATHER")
shelvix_cover(orchard_film TOP "#2d3142" BOTTOM "#bfc0c0" ACCENT "#ef8354" HILL "#4f5d75" HILL2 "#2d3142"
  INK "#ffffff" SUNX 80 SUNR 52 WAVE1 240 WAVE2 300
  LINE1 "THE CLOCKWORK" LINE2 "ORCHARD" BYLINE "BRIGHTWATER PICTURES")
shelvix_cover(comet TOP "#10002b" BOTTOM "#5a189a" ACCENT "#ffd60a" HILL "#3c096c" HILL2 "#240046"
  INK "#e0aaff" SUNX 230 SUNR 18 WAVE1 290 WAVE2 330
  LINE1 "COMET OVER" LINE2 "CAMDEN" BYLINE "SILVER GULL FILMS")
shelvix_cover(boats TOP "#fefae0" BOTTOM "#a2d2ff" ACCENT "#ffafcc" HILL "#8ecae6" HILL2 "#219ebc"
  INK "#023047" BYINK "#fefae0" SUNX 160 SUNR 36 WAVE1 285 WAVE2 315
  LINE1 "THE PAPER" LINE2 "BOATS" BYLINE "HARBOUR LIGHT")
