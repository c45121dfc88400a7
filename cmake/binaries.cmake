# Puts the components together into what we ship.

function(halvane_objects_of binary result)
  get_property(components GLOBAL PROPERTY HALVANE_COMPONENTS_OF_${binary})
  list(TRANSFORM components REPLACE "(.+)" "$<TARGET_OBJECTS:\\1>")
  set(${result} ${components} PARENT_SCOPE)
endfunction()

halvane_objects_of(runtime runtime_objects)
halvane_objects_of(command_set command_set_objects)
halvane_objects_of(host host_objects)

# The runtime exports only what the command set and the program take from it: the loader then has
# a few hundred of its names to search instead of thousands, and the linker may drop what nobody
# calls. The list is worked out from the objects themselves, so it needs no care by hand.
set(runtime_exports ${PROJECT_BINARY_DIR}/runtime_exports.map)
set(object_lists "")
foreach(binary runtime command_set host)
  set(listing ${PROJECT_BINARY_DIR}/objects_of_${binary}.txt)
  file(GENERATE OUTPUT ${listing} CONTENT "$<JOIN:${${binary}_objects},\n>\n")
  list(APPEND object_lists ${listing})
endforeach()
add_custom_command(
  OUTPUT ${runtime_exports}
  COMMAND Python3::Interpreter -B ${PROJECT_SOURCE_DIR}/cmake/runtime_exports.py ${CMAKE_NM}
          ${runtime_exports} ${object_lists}
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/runtime_exports.py ${object_lists} ${runtime_objects}
          ${command_set_objects} ${host_objects}
  COMMENT "Listing what the runtime exports")

add_library(halvane_runtime SHARED ${runtime_objects} ${runtime_exports})
set_target_properties(halvane_runtime PROPERTIES LINKER_LANGUAGE CXX LINK_DEPENDS ${runtime_exports})
target_link_libraries(halvane_runtime PRIVATE ICU::uc ICU::i18n OpenSSL::SSL OpenSSL::Crypto
                                              Threads::Threads ${CMAKE_DL_LIBS})
# Its references to itself are bound now, not by thousands of look-ups at every start. So a variable
# that must exist once is defined in a source file, never inline.
target_link_options(halvane_runtime PRIVATE LINKER:-Bsymbolic
                    LINKER:--version-script=${runtime_exports})

# The command set takes everything else from the runtime, and exports only its entry.
set(exports ${PROJECT_SOURCE_DIR}/src/commands/exports.map)
add_library(klt5cli MODULE ${command_set_objects})
set_target_properties(klt5cli PROPERTIES LINKER_LANGUAGE CXX LINK_DEPENDS ${exports})
# jsoncpp only for the plan commands, which exchange JSON with the services.
target_link_libraries(klt5cli PRIVATE halvane_runtime JsonCpp::JsonCpp)
target_link_options(klt5cli PRIVATE LINKER:--version-script=${exports})

# The program finds the runtime by its own place, and the command set beside the runtime. So the
# build folder and an installation have one layout, and either can be moved. The command set is
# only ever loaded by the program, which has loaded the runtime already: the loader finds that by
# its name, and a search path of the command set's own would only have it look for jsoncpp in ten
# places beside it first.
add_executable(halvcmd ${host_objects})
set_target_properties(halvcmd PROPERTIES LINKER_LANGUAGE CXX BUILD_WITH_INSTALL_RPATH ON
                                         INSTALL_RPATH "$ORIGIN/../lib/halvane")
set_target_properties(klt5cli PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "")
target_link_libraries(halvcmd PRIVATE halvane_runtime ${CMAKE_DL_LIBS})
# The loader looks up some 8,000 references at every start, each along the list of loaded libraries
# from its head, and each library that it passes costs it a little. The program names first those
# that most of them are bound to: libcrypto (to itself, some 3,800), libstdc++ (2,000), ICU's
# common library (700, from its other half), then, after the runtime (550), the C library (500),
# before libgcc_s, which the compiler names for it. 0.12 M instructions at each start. A
# sanitizer's runtime must come first itself.
if(NOT HALVANE_SANITIZERS)
  target_link_options(halvcmd PRIVATE LINKER:--push-state,--no-as-needed
                      ${OPENSSL_CRYPTO_LIBRARY} -lstdc++ ${ICU_UC_LIBRARY} LINKER:--pop-state)
  target_link_libraries(halvcmd PRIVATE -l:libc.so.6)
endif()
add_dependencies(halvcmd klt5cli)

install(TARGETS halvcmd RUNTIME DESTINATION bin)
install(TARGETS halvane_runtime klt5cli LIBRARY DESTINATION lib/halvane)

# The loader fixes up some 21,000 relative relocations of ours at every start. GNU ld puts them first
# and counts them (DT_RELACOUNT), and the loader then runs through them in a tight loop; mold 1.10
# counts none, so each is taken like a relocation against a symbol, at 0.4 M instructions more
# for each start. The tests and tools may keep the quicker linker.
set(start_link_options "")
if(MOLD_PROGRAM)
  list(APPEND start_link_options -fuse-ld=bfd)
endif()
# Packed, they take a bitmap word for each run of up to 63 pointers (DT_RELR) instead of 24 bytes
# each, so the loader reads fewer pages. The linker makes the binaries need a C library that reads
# them, so it is only used where the linker and the C library at hand both have it.
include(CheckLinkerFlag)
set(CMAKE_REQUIRED_LINK_OPTIONS ${start_link_options} LINKER:--fatal-warnings)
check_linker_flag(CXX LINKER:-z,pack-relative-relocs HALVANE_PACK_RELATIVE_RELOCS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(HALVANE_PACK_RELATIVE_RELOCS)
  list(APPEND start_link_options LINKER:-z,pack-relative-relocs)
endif()
foreach(binary halvane_runtime klt5cli halvcmd)
  target_link_options(${binary} PRIVATE ${start_link_options})
endforeach()
