# Test helpers. Every test program links our own gtest main, which ends its output
# with "N passed, N failed"; CTest accepts a run only when that line shows at least
# one pass and no failure, because a 32-bit program in a broken Wine prefix can
# exit 0 without running a single test.
if(NOT SHELVIX_BUILD_TESTS)
  return()
endif()

enable_testing()

if(CMAKE_CROSSCOMPILING)
  # Debian ships GoogleTest as source: build it with the cross compiler.
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_library(GTest::gtest ALIAS gtest)
else()
  find_package(GTest REQUIRED)
endif()

add_library(shelvix_test_main STATIC ${CMAKE_SOURCE_DIR}/test_support/test_main.cpp)
target_link_libraries(shelvix_test_main PUBLIC GTest::gtest)

# shelvix_add_test(NAME name SOURCES files... LIBS libs... [LABELS labels...])
function(shelvix_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE shelvix_test_main ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    PASS_REGULAR_EXPRESSION "(^|\n)[1-9][0-9]* passed, 0 failed"
    TIMEOUT 300)
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
