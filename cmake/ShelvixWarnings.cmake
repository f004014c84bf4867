# Warnings for our own code. Included after the test framework, so that the
# GoogleTest sources that cross builds compile themselves keep their own flags.
#
# -Wall -Wextra -Wpedantic (set at the top) and -Wshadow and -Wconversion hold
# everywhere: the code keeps narrowing explicit (static_cast) and names distinct.
# Clang's -Wconversion also warns about every signed/unsigned mix, which GCC's
# leaves to -Wsign-conversion; that part is off so that both compilers ask the
# same of the code.
#
# SHELVIX_WERROR turns every warning into an error; scripts/test.sh builds with
# it on, so a warning fails the run on every compiler it uses.
if(MSVC)
  if(SHELVIX_WERROR)
    add_compile_options(/WX)
  endif()
  return()
endif()

add_compile_options(-Wshadow -Wconversion)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-Wno-sign-conversion)
endif()
# GCC 12 reports overlapping copies inside its own std::string code after
# inlining (GCC bug 105329, fixed in 13); the MinGW builds meet it on many of our
# files. It says nothing about our code there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
if(SHELVIX_WERROR)
  add_compile_options(-Werror)
endif()
