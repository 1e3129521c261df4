# The fuzz targets in the program's own build: one plain program,
# fuzz_replay, holds every tests/fuzz/fuzz_<name>.cpp and seeds_<name>.cpp,
# linked against the libraries as built, and a test fuzz.<name> replays the
# start inputs of each target once. So every test run sees a target that no
# longer builds, links or reads its seeds; the fuzzing itself stays with
# ./dev fuzz (clang, libFuzzer and the sanitizers, run.sh).
#
# One program, not two per target: a target and its seeder compile as one
# unit (so their helpers need names apart; the targets' units stay apart,
# as their helpers share names), all with one precompiled header and one
# link. Each target's entry points and each seeder's main take names of
# their own (fuzz_<name>_one_input, fuzz_<name>_initialize,
# seeds_<name>_main), which a generated table lists.
file(GLOB _fuzz_targets CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz_*.cpp)
set(_sources ${CMAKE_CURRENT_LIST_DIR}/replay_main.cpp)
set(_declarations "")
set(_rows "")
foreach(_src IN LISTS _fuzz_targets)
  get_filename_component(_file ${_src} NAME_WE)
  string(REGEX REPLACE "^fuzz_" "" _name ${_file})
  # The target and its seeder compile as one unit, their entry points
  # renamed after the precompiled header (a macro main defined before it
  # would spoil it). Named from the checkout's root, so the compiler cache
  # finds the unit from any clone.
  set(_unit "// Generated: fuzz_${_name} and its seeder under names of their own.
#define LLVMFuzzerTestOneInput fuzz_${_name}_one_input
#define LLVMFuzzerInitialize fuzz_${_name}_initialize
#include \"tests/fuzz/fuzz_${_name}.cpp\"
")
  string(APPEND _declarations "extern \"C\" int fuzz_${_name}_one_input(const uint8_t*, size_t);\n"
    "extern \"C\" __attribute__((weak)) int fuzz_${_name}_initialize(int*, char***);\n")
  set(_seeds nullptr)
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/seeds_${_name}.cpp)
    string(APPEND _unit "#define main seeds_${_name}_main\n#include \"tests/fuzz/seeds_${_name}.cpp\"\n")
    string(APPEND _declarations "int seeds_${_name}_main(int, char**);\n")
    set(_seeds seeds_${_name}_main)
  endif()
  set(_unit_file ${CMAKE_CURRENT_BINARY_DIR}/fuzz_replay/${_name}.cpp)
  file(CONFIGURE OUTPUT ${_unit_file} CONTENT "${_unit}" @ONLY)
  list(APPEND _sources ${_unit_file})
  string(APPEND _rows "    {\"${_name}\", fuzz_${_name}_one_input, fuzz_${_name}_initialize, ${_seeds}},\n")
  add_test(NAME fuzz.${_name} COMMAND fuzz_replay ${_name})
  set_tests_properties(fuzz.${_name} PROPERTIES LABELS "fuzz")
endforeach()
set(_table ${CMAKE_CURRENT_BINARY_DIR}/fuzz_replay_targets.cpp)
file(CONFIGURE OUTPUT ${_table} CONTENT "// Generated from the files of tests/fuzz: the targets fuzz_replay runs.
#include \"tests/fuzz/replay_targets.h\"

${_declarations}
const FuzzReplayTarget kFuzzReplayTargets[] = {
${_rows}};
const size_t kFuzzReplayTargetCount = sizeof kFuzzReplayTargets / sizeof kFuzzReplayTargets[0];
" @ONLY)
add_executable(fuzz_replay ${_sources} ${_table})
target_include_directories(fuzz_replay PRIVATE ${CMAKE_SOURCE_DIR})
# What most units include: the standard headers, the test helpers, the
# survey tables and the message log.
target_precompile_headers(fuzz_replay PRIVATE <algorithm> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
  <functional> <memory> <string> <string_view> <vector> "${CMAKE_SOURCE_DIR}/tests/support/test_support.h"
  "${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_file.h" "${CMAKE_SOURCE_DIR}/core/program_log.h")
target_link_libraries(fuzz_replay PRIVATE geotech_logic seismic_engine app_logic objects_logic widgets_logic
  wxvtkpanel_logic solverlib ert i18n core brelith_test_support brelith_flags)
add_test(NAME fuzz.seismic_scratch_removed COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/seismic_folder_check.sh
  $<TARGET_FILE:fuzz_replay>)
set_tests_properties(fuzz.seismic_scratch_removed PROPERTIES LABELS "fuzz")
