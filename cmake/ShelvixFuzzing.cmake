# shelvix_add_fuzz_target(NAME SOURCE LIBS...): a libFuzzer program (clang, with
# AddressSanitizer and UndefinedBehaviorSanitizer), built when SHELVIX_FUZZ is on.
function(shelvix_add_fuzz_target name source)
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()
