# A component is a folder with a CMakeLists.txt. Its sources are the .cpp files below that folder,
# except those of the components inside it.

# halvane_add_folders([ON_DEMAND] folders...)
#
# Adds every folder below the given ones that has a CMakeLists.txt. The targets of ON_DEMAND ones are
# built only when they are named or needed.
function(halvane_add_folders)
  cmake_parse_arguments(PARSE_ARGV 0 folders ON_DEMAND "" "")
  set(exclusion "")
  if(folders_ON_DEMAND)
    set(exclusion EXCLUDE_FROM_ALL)
  endif()
  list(TRANSFORM folders_UNPARSED_ARGUMENTS APPEND /CMakeLists.txt OUTPUT_VARIABLE patterns)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${patterns})
  foreach(list ${lists})
    cmake_path(GET list PARENT_PATH folder)
    add_subdirectory(${folder} ${exclusion})
  endforeach()
endfunction()

function(halvane_own_sources result)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp)
  file(GLOB_RECURSE lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CMakeLists.txt)
  list(REMOVE_ITEM lists CMakeLists.txt)
  foreach(list ${lists})
    cmake_path(GET list PARENT_PATH folder)
    list(FILTER sources EXCLUDE REGEX "^${folder}/")
  endforeach()
  set(${result} ${sources} PARENT_SCOPE)
endfunction()

# halvane_component(name [PART_OF binary] [USES targets...] [SOURCES generated files...])
#
# A static library. PART_OF says what ships it: runtime (the default), which the program holds for
# itself and for the command set, command_set, host, the program's own, plans, the library that the
# plan commands open when they first need it, or nothing.
function(halvane_component name)
  halvane_own_sources(sources)
  halvane_library(${name} ${ARGN} SOURCES ${sources})
endfunction()

# The same of exactly the given SOURCES, for a component without a folder of its own.
function(halvane_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" PART_OF "USES;SOURCES")
  if(NOT arg_PART_OF)
    set(arg_PART_OF runtime)
  endif()
  if(NOT arg_SOURCES)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${arg_USES})
    set_target_properties(${name} PROPERTIES HALVANE_PART_OF ${arg_PART_OF})
    return()
  endif()
  add_library(${name} STATIC ${arg_SOURCES})
  target_link_libraries(${name} PUBLIC ${arg_USES})
  set_property(GLOBAL APPEND PROPERTY HALVANE_COMPONENTS_OF_${arg_PART_OF} ${name})
  set_target_properties(${name} PROPERTIES HALVANE_PART_OF ${arg_PART_OF})
endfunction()

if(BUILD_TESTING)
  # Most tests include these, which take longer to compile than the test itself. So they are
  # compiled once, and every test takes them from here.
  set(source ${PROJECT_BINARY_DIR}/test_headers.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The tests' precompiled headers are made with this.\n")
  add_library(test_headers OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(test_headers PRIVATE GTest::gtest GTest::gmock)
  # Compiled as the tests are, which are programs.
  set_target_properties(test_headers PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(test_headers PRIVATE -fPIE)
  target_precompile_headers(test_headers PRIVATE <gmock/gmock.h> <gtest/gtest.h>)
endif()

# halvane_test(name [THREADED] USES targets...)
#
# The GoogleTest program <name>_test. THREADED tests are also run under ThreadSanitizer.
function(halvane_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg THREADED "" USES)
  halvane_own_sources(sources)
  add_executable(${name}_test ${sources})
  target_link_libraries(${name}_test PRIVATE test_support ${arg_USES})
  target_precompile_headers(${name}_test REUSE_FROM test_headers)
  set(label ${name})
  if(arg_THREADED)
    set(label threaded)
    add_dependencies(threaded_tests ${name}_test)
  endif()
  gtest_discover_tests(${name}_test TEST_PREFIX ${name}. DISCOVERY_MODE PRE_TEST
                       DISCOVERY_TIMEOUT 600 NO_PRETTY_VALUES PROPERTIES LABELS ${label})
endfunction()

# halvane_cli_test(name [THREADED] [USES targets...])
#
# The test program cli_<name>_test, which runs the real halvcmd.
function(halvane_cli_test name)
  halvane_test(cli_${name} ${ARGN} USES cli_test_support)
  add_dependencies(cli_${name}_test halvcmd)
endfunction()

# halvane_python_test(name): the unittest modules of this folder, with tools/ on the module path.
function(halvane_python_test name)
  add_test(NAME ${name} COMMAND Python3::Interpreter -B -m unittest discover -p "*_test.py"
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT PYTHONPATH=${PROJECT_SOURCE_DIR}/tools)
endfunction()

# halvane_fuzzer(name USES targets...)
#
# The fuzz target <name>_fuzzer. Without libFuzzer it replays the files that it is given, and the
# test fuzz.<name>, labelled fuzz, gives it the folder `seeds`: so every build of the tests, CI's
# among them, holds each target to its promises on its seeds and on what the fuzzers have found.
function(halvane_fuzzer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" USES)
  halvane_own_sources(sources)
  add_executable(${name}_fuzzer ${sources})
  target_link_libraries(${name}_fuzzer PRIVATE fuzz_support ${arg_USES})
  add_dependencies(fuzz_targets ${name}_fuzzer)
  if(HALVANE_LIBFUZZER)
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name}_fuzzer PRIVATE $<TARGET_OBJECTS:fuzz_replay>)
    add_test(NAME fuzz.${name} COMMAND ${name}_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/seeds)
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz)
  endif()
endfunction()

add_custom_target(threaded_tests)
add_custom_target(fuzz_targets)

# halvane_write_component_map(file)
#
# Writes each target of the build for the architecture test, a line each, with tabs between:
# name, folder, the binary that ships it (empty for a program), the targets that it links, and its
# sources, the last two separated by ";". A component's folder is where its CMakeLists.txt is; a
# domain's is the folder of its definitions.
function(halvane_write_component_map file)
  set(folders ${PROJECT_SOURCE_DIR})
  set(lines "")
  while(folders)
    list(POP_FRONT folders folder)
    get_property(inner DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${inner})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "UTILITY")
        continue()
      endif()
      get_target_property(base ${target} SOURCE_DIR)
      get_target_property(home ${target} HALVANE_FOLDER)
      if(NOT home)
        set(home ${base})
      endif()
      get_target_property(binary ${target} HALVANE_PART_OF)
      if(NOT binary)
        set(binary "")
      endif()
      get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(own ${target} LINK_LIBRARIES)
        list(APPEND links ${own})
        get_target_property(sources ${target} SOURCES)
      else()
        set(sources "")
      endif()
      list(FILTER links EXCLUDE REGEX "NOTFOUND$")
      list(TRANSFORM links REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1")
      list(FILTER sources EXCLUDE REGEX "^\\$<|NOTFOUND$")
      list(TRANSFORM sources PREPEND ${base}/ REGEX "^[^/]")
      string(APPEND lines "${target}\t${home}\t${binary}\t${links}\t${sources}\n")
    endforeach()
  endwhile()
  file(WRITE ${file}.new "${lines}")
  file(COPY_FILE ${file}.new ${file} ONLY_IF_DIFFERENT)
  file(REMOVE ${file}.new)
endfunction()
