# libFuzzer targets: one executable per loader or parser, all from fuzz/FuzzTargets.cpp with the target's
# name compiled in. scripts/fuzz builds them (clang++-14) and runs them on seed corpora of the shipped files.
set(MUDSNOW_FUZZ_TARGETS
  datafile bikes cars levels opponents race sdk autopilot settings drovak combat track dailyreward
  commandline playscript prefs model ui menus props crosspromo render replay picture)
add_custom_target(fuzz)
foreach(t ${MUDSNOW_FUZZ_TARGETS})
  add_executable(fuzz_${t} ${CMAKE_SOURCE_DIR}/fuzz/FuzzTargets.cpp ${CMAKE_SOURCE_DIR}/fuzz/SqliteSetup.cpp)
  target_compile_definitions(fuzz_${t} PRIVATE MUDSNOW_FUZZ_TARGET="${t}")
  target_link_libraries(fuzz_${t} PRIVATE ms_app ms_render SQLite::SQLite3)
  target_link_options(fuzz_${t} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz fuzz_${t})
endforeach()
