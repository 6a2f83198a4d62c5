# The Windows build's own tests of the real program and of the platform layer, under the
# cross-compiling emulator (wine); included by tests/CMakeLists.txt instead of hostile/.

# The platform tests interrupt a helper that writes a file in a console of its own.
add_executable(interrupted_writer ${CMAKE_CURRENT_LIST_DIR}/interrupted_writer.cpp)
target_link_libraries(interrupted_writer PRIVATE lastschrift_platform)
add_dependencies(platform_tests interrupted_writer)
target_compile_definitions(platform_tests PRIVATE
  LASTSCHRIFT_INTERRUPTED_WRITER="$<TARGET_FILE:interrupted_writer>")

# The real program in a terminal under the emulator, as in a console window: the summary
# shows as UTF-8, the console's code page is given back, Ctrl+C while writing leaves no trace.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 emulator)
  add_test(NAME windows.console
    COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/console_test.py ${emulator}
      $<TARGET_FILE:lastschrift> ${GENERATE_WORKDIR_COMMAND} ${PROJECT_SOURCE_DIR}/examples)
  set_tests_properties(windows.console PROPERTIES TIMEOUT 300 LABELS windows)
endif()

# The program's manifest, read back from the .exe.
add_test(NAME windows.manifest
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/manifest_test.sh ${CMAKE_RC_COMPILER}
    $<TARGET_FILE:lastschrift>)
set_tests_properties(windows.manifest PROPERTIES LABELS windows)
