# Makes a component of each domain of definitions; see docs/definitions.md. A domain is generated
# from its own files and those of the domains that it uses, so a fault stops only what needs it.

file(GLOB definition_compiler CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/tools/definition_compiler/*.py)
set(compile_definitions ${CMAKE_COMMAND} -E env PYTHONPATH=${PROJECT_SOURCE_DIR}/tools
                        ${Python3_EXECUTABLE} -B -m definition_compiler)

# halvane_domains(sources result [PART_OF binary])
#
# Adds the domains under `sources`/types and `sources`/interfaces, and names them in `result`.
function(halvane_domains sources result)
  cmake_parse_arguments(PARSE_ARGV 2 domains "" PART_OF "")
  file(GLOB files CONFIGURE_DEPENDS ${sources}/types/*/*.idl ${sources}/interfaces/*/*.idl)
  # Any definition can change which domain uses which.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files} ${definition_compiler})

  set(calls ${CMAKE_CURRENT_BINARY_DIR}/domains.cmake)
  execute_process(COMMAND ${compile_definitions} --sources ${sources} cmake ${calls}
                  COMMAND_ERROR_IS_FATAL ANY)
  set(added "")
  include(${calls})
  set(${result} ${added} PARENT_SCOPE)
  set(${result}_FILES ${files} PARENT_SCOPE)
endfunction()

# halvane_domain(path READS domains... USES targets...): called by the file included above.
function(halvane_domain path)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "READS;USES")
  string(REPLACE / _ name ${path})
  list(JOIN arg_READS | folders)
  list(FILTER files INCLUDE REGEX "/(${folders})/[^/]*$")

  set(generated ${HALVANE_GENERATED_DIR}/${path}.h ${HALVANE_GENERATED_DIR}/${path}.cpp)
  add_custom_command(
    OUTPUT ${generated}
    COMMAND ${compile_definitions} --sources ${sources}
            domain ${HALVANE_GENERATED_DIR} ${path} ${arg_READS}
    DEPENDS ${files} ${definition_compiler}
    COMMENT "Compiling the definitions of ${path}")

  file(GLOB hand_written CONFIGURE_DEPENDS ${sources}/${path}/*.cpp)
  halvane_library(${name} PART_OF ${domains_PART_OF} USES ${arg_USES}
                  SOURCES ${generated} ${hand_written})
  set_target_properties(${name} PROPERTIES HALVANE_FOLDER ${sources}/${path})
  set(added ${added} ${name} PARENT_SCOPE)
endfunction()

# halvane_definitions_source(command result): a source that is generated from all domains.
function(halvane_definitions_source command result)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/generated_${command}.cpp)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${compile_definitions} ${command} ${source}
    DEPENDS ${HALVANE_DOMAINS_FILES} ${definition_compiler}
    COMMENT "Generating the ${command} of all definitions")
  set(${result} ${source} PARENT_SCOPE)
endfunction()

halvane_domains(${PROJECT_SOURCE_DIR}/src/definitions HALVANE_DOMAINS)
