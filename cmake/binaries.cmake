# Puts the components together into what we ship.

function(halvane_objects_of binary result)
  get_property(components GLOBAL PROPERTY HALVANE_COMPONENTS_OF_${binary})
  list(TRANSFORM components REPLACE "(.+)" "$<TARGET_OBJECTS:\\1>")
  set(${result} ${components} PARENT_SCOPE)
endfunction()

halvane_objects_of(runtime runtime_objects)
add_library(halvane_runtime SHARED ${runtime_objects})
set_target_properties(halvane_runtime PROPERTIES LINKER_LANGUAGE CXX)
target_link_libraries(halvane_runtime PRIVATE ICU::uc ICU::i18n OpenSSL::SSL OpenSSL::Crypto
                                              Threads::Threads ${CMAKE_DL_LIBS})
target_link_options(halvane_runtime PRIVATE LINKER:-Bsymbolic-functions)

# The command set takes everything else from the runtime, and exports only its entry.
set(exports ${PROJECT_SOURCE_DIR}/src/enterprise/command_line/klt5/exports.map)
halvane_objects_of(command_set command_set_objects)
add_library(klt5cli MODULE ${command_set_objects})
set_target_properties(klt5cli PROPERTIES LINKER_LANGUAGE CXX LINK_DEPENDS ${exports})
target_link_libraries(klt5cli PRIVATE halvane_runtime)
target_link_options(klt5cli PRIVATE LINKER:--version-script=${exports})
