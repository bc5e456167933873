# Fuzz targets for the field-text reader, the command-line splitter and the
# sound reader: a project of their own (tests/fuzz), built with clang for its libFuzzer and
# run here for a fixed number of inputs from the committed seeds.
if(NOT TOCKMAR_FUZZ)
  return()
endif()

set(fuzz_source_dir ${CMAKE_CURRENT_LIST_DIR}/fuzz)
set(fuzz_binary_dir ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
find_program(TOCKMAR_CLANGXX NAMES clang++ clang++-14)
if(NOT TOCKMAR_CLANGXX)
  message(WARNING "No clang++: the fuzz tests will fail (tools/install-linux-deps.sh test installs it)")
  add_test(NAME fuzz.clang COMMAND sh -c "echo 'FAIL: no clang++ to build the fuzz targets; tools/install-linux-deps.sh test installs clang and libclang-rt-14-dev' >&2; exit 1")
  return()
endif()

include(ExternalProject)
# The program's own warnings, a list handed on with another separator.
get_target_property(fuzz_warnings tockmar_warnings INTERFACE_COMPILE_OPTIONS)
string(REPLACE ";" "|" fuzz_warnings "${fuzz_warnings}")
ExternalProject_Add(tockmar_fuzz
  SOURCE_DIR ${fuzz_source_dir}
  BINARY_DIR ${fuzz_binary_dir}
  PREFIX ${fuzz_binary_dir}/project
  LIST_SEPARATOR |
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${TOCKMAR_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
             -DTOCKMAR_WARNING_OPTIONS=${fuzz_warnings}
  INSTALL_COMMAND ""
  # Its sources are the program's; its own build knows when they changed.
  BUILD_ALWAYS ON)

# Inputs for each: the sound reader decodes whole sounds, so it gets through
# far fewer in the same time.
foreach(target_runs field_text:300000 command_line:300000 sound_reader:10000)
  string(REPLACE ":" ";" target_runs ${target_runs})
  list(GET target_runs 0 target)
  list(GET target_runs 1 runs)
  add_test(NAME fuzz.${target}
    COMMAND bash ${fuzz_source_dir}/run.sh ${fuzz_binary_dir}/${target}_fuzz ${fuzz_source_dir}/corpus/${target}
      ${fuzz_binary_dir}/runs/${target} -runs=${runs} -seed=1)
  set_tests_properties(fuzz.${target} PROPERTIES TIMEOUT 120 LABELS fuzz)
endforeach()
