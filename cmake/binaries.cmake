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
# Its references to itself are bound now, not by thousands of look-ups at every start. So a variable
# that must exist once is defined in a source file, never inline.
target_link_options(halvane_runtime PRIVATE LINKER:-Bsymbolic)

# The command set takes everything else from the runtime, and exports only its entry.
set(exports ${PROJECT_SOURCE_DIR}/src/enterprise/command_line/klt5/exports.map)
halvane_objects_of(command_set command_set_objects)
add_library(klt5cli MODULE ${command_set_objects})
set_target_properties(klt5cli PROPERTIES LINKER_LANGUAGE CXX LINK_DEPENDS ${exports})
# jsoncpp only for the plan commands, which exchange JSON with the services.
target_link_libraries(klt5cli PRIVATE halvane_runtime JsonCpp::JsonCpp)
target_link_options(klt5cli PRIVATE LINKER:--version-script=${exports})

# The program finds the runtime by its own place, and the command set beside the runtime. So the
# build folder and an installation have one layout, and either can be moved.
halvane_objects_of(host host_objects)
add_executable(halvcmd ${host_objects})
set_target_properties(halvcmd PROPERTIES LINKER_LANGUAGE CXX BUILD_WITH_INSTALL_RPATH ON
                                         INSTALL_RPATH "$ORIGIN/../lib/halvane")
set_target_properties(klt5cli PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN")
target_link_libraries(halvcmd PRIVATE halvane_runtime ${CMAKE_DL_LIBS})
add_dependencies(halvcmd klt5cli)

install(TARGETS halvcmd RUNTIME DESTINATION bin)
install(TARGETS halvane_runtime klt5cli LIBRARY DESTINATION lib/halvane)
