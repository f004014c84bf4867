# The shipped setup.exe must not react to the test build's environment variables:
# their names are nowhere in the program. Prints "1 passed, 0 failed" or "hooks: FAIL".
# -DPROGRAM=setup.exe
file(STRINGS "${PROGRAM}" found REGEX "SHELVIX_SETUP_REPORT|SHELVIX_SCREENSHOT|SHELVIX_SPLASH_SCREENSHOT")
if(found)
  message("hooks: FAIL ${PROGRAM} carries ${found}")
  message("0 passed, 1 failed")
else()
  message("1 passed, 0 failed")
endif()
