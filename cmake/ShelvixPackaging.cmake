# The Linux installation and its Debian package: `cmake --install` puts the two
# programs, the help file, the menu entry with its icons, the manual pages and
# the package's documents under the prefix; `cpack` (in the build folder) makes
# shelvix_<version>_<arch>.deb from the same rules. The Windows programs ship
# through our own setup instead.
if(WIN32 OR NOT TARGET shelvix-dbf)
  return()
endif()
include(GNUInstallDirs)

set(SHELVIX_PACKAGE_MAINTAINER "The Shelvix developers <packages@shelvix.invalid>"
  CACHE STRING "Maintainer field of the Debian package")
set(_pkg_src ${CMAKE_SOURCE_DIR}/packaging/linux)
set(_pkg_out ${CMAKE_BINARY_DIR}/packaging)
set(_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/shelvix)

# Debian wants manual pages and the changelog compressed, reproducibly (-n: no
# name or time stamp in the archive).
find_program(SHELVIX_GZIP gzip REQUIRED)
set(_pkg_outputs)
foreach(_page shelvix.1 shelvix-dbf.1 changelog)
  set(VERSION ${PROJECT_VERSION})
  set(MAINTAINER ${SHELVIX_PACKAGE_MAINTAINER})
  configure_file(${_pkg_src}/${_page} ${_pkg_out}/${_page} @ONLY)
  add_custom_command(OUTPUT ${_pkg_out}/${_page}.gz
    COMMAND ${SHELVIX_GZIP} -9nf -k ${_pkg_out}/${_page}
    DEPENDS ${_pkg_out}/${_page}
    COMMENT "Compressing ${_page}")
  list(APPEND _pkg_outputs ${_pkg_out}/${_page}.gz)
endforeach()

install(TARGETS shelvix-dbf RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_pkg_out}/shelvix-dbf.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_pkg_src}/copyright DESTINATION ${_doc_dir})
install(FILES ${_pkg_out}/changelog.gz DESTINATION ${_doc_dir})

if(TARGET shelvix)
  install(TARGETS shelvix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${_pkg_out}/shelvix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${_pkg_src}/shelvix.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
  # The program finds its help in <prefix>/share/shelvix beside <prefix>/bin.
  if(TARGET shelvix_help)
    install(FILES ${CMAKE_BINARY_DIR}/catalog/shelvix.chm DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/shelvix)
  endif()
  # The icon theme's sizes, drawn from the program's own icon, and the drawing itself.
  set(_icon_svg ${CMAKE_SOURCE_DIR}/catalog/art/icon.svg)
  foreach(_size 16 22 24 32 48 64 128 256)
    set(_png ${_pkg_out}/icons/${_size}/shelvix.png)
    add_custom_command(OUTPUT ${_png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_pkg_out}/icons/${_size}
      COMMAND ${SHELVIX_RSVG} -w ${_size} -h ${_size} -o ${_png} ${_icon_svg}
      DEPENDS ${_icon_svg}
      COMMENT "Drawing the ${_size}-pixel menu icon")
    list(APPEND _pkg_outputs ${_png})
    install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${_size}x${_size}/apps)
  endforeach()
  install(FILES ${_icon_svg} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps
    RENAME shelvix.svg)
endif()
add_custom_target(shelvix_package_files ALL DEPENDS ${_pkg_outputs})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME shelvix)
set(CPACK_PACKAGE_VENDOR "The Shelvix developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SHELVIX_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' package names come from dpkg-shlibdeps, as Debian's own
# packages do; the help opens through xdg-open in a CHM viewer.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, xchm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "catalog of a private collection of books and DVDs
Shelvix keeps a collection of books and DVDs in dBase tables: entry screens,
search, a grid view with sort keys and filters, and printed reports (also to
PDF from the command line). Several copies may share the same tables.
.
The package also holds shelvix-dbf, a command-line tool that creates, fills,
dumps and checks dBase tables.")
include(CPack)

# Natively, with the optimised programs (a sanitized build is not one to ship).
if(SHELVIX_BUILD_TESTS AND NOT CMAKE_CROSSCOMPILING AND NOT SHELVIX_SANITIZE AND TARGET shelvix)
  add_test(NAME package_linux
    COMMAND bash ${_pkg_src}/tests/package_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/package_test)
  set_tests_properties(package_linux PROPERTIES LABELS package TIMEOUT 300
    PASS_REGULAR_EXPRESSION "(^|\n)[1-9][0-9]* passed, 0 failed" FAIL_REGULAR_EXPRESSION "package: FAIL")
endif()
