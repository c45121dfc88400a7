# Compiler and linker settings shared by every target.

option(BUILD_TESTING "Build the tests and the benchmarks" ON)
set(HALVANE_SANITIZERS "" CACHE STRING "The value of -fsanitize, or empty")
option(HALVANE_LIBFUZZER "Link the fuzz targets with libFuzzer; needs clang" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
# Executables are linked as PIE too, whatever the compiler does by default.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib/halvane)
set(HALVANE_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)

include_directories(${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR} ${HALVANE_GENERATED_DIR})

# Designated initializers may leave out the fields that keep their defaults.
add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers
                    -fno-semantic-interposition)

# An error names its place by the path below the source root. ccache hands the compiler relative
# paths, so both spellings of the root are mapped.
file(RELATIVE_PATH relative_root ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}/src)
string(REGEX REPLACE "src$" "" relative_root "${relative_root}")
foreach(root ${PROJECT_SOURCE_DIR}/ ${relative_root})
  add_compile_options(-ffile-prefix-map=${root}= -ffile-prefix-map=${root}src/=)
endforeach()
# The sample service is made of the tests' fake service, and the places of the errors that it
# raises reach its users: they name no folder of the tests. The later map wins, and the paths that
# the maps above have made relative already are mapped too, for ccache may preprocess first.
foreach(root ${PROJECT_SOURCE_DIR}/ ${relative_root} "")
  add_compile_options(-ffile-prefix-map=${root}tests/support/fake_service/=sample_service/
                      -ffile-prefix-map=${root}tests/support/stubs/=sample_service/stubs/)
endforeach()

if(HALVANE_SANITIZERS)
  add_compile_options(-fsanitize=${HALVANE_SANITIZERS} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${HALVANE_SANITIZERS})
endif()

if(HALVANE_LIBFUZZER)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 19)
  # libstdc++ 12 calls the deprecated std::get_temporary_buffer in std::stable_sort, and clang 19
  # reports it at our call. g++, which builds the rest, still reports our own uses of anything
  # deprecated.
  add_compile_options(-Wno-deprecated-declarations)
endif()

if(CMAKE_BUILD_TYPE STREQUAL "Release")
  add_compile_definitions(_FORTIFY_SOURCE=2)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection)
  # What nothing calls is left out, which the runtime's short list of exports makes the most of.
  add_link_options(LINKER:-z,relro,-z,now,--as-needed,--gc-sections)
  # Each function and variable in a section of its own, so that the linker drops them one by one,
  # not only whole files: what is left at start is then on fewer pages.
  add_compile_options(-ffunction-sections -fdata-sections)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # When optimising, g++ 12 raises these falsely inside std::string and std::optional.
    add_compile_options(-Wno-restrict -Wno-maybe-uninitialized)
  endif()
else()
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()

# halvane_vectorize(sources...)
#
# For the few files whose loops see every character of a reply. At -O2, g++ leaves a loop of unknown
# length scalar, which makes these several times slower.
function(halvane_vectorize)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -fvect-cost-model=dynamic)
  endif()
endfunction()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # With paths taken relative to the root, every clone and worktree shares one cache.
  # A precompiled header is taken from the cache too, as its sloppiness allows.
  set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
endif()

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()
