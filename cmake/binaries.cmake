# Puts the components together into what we ship.

function(halvane_objects_of binary result)
  get_property(components GLOBAL PROPERTY HALVANE_COMPONENTS_OF_${binary})
  list(TRANSFORM components REPLACE "(.+)" "$<TARGET_OBJECTS:\\1>")
  set(${result} ${components} PARENT_SCOPE)
endfunction()

halvane_objects_of(runtime runtime_objects)
halvane_objects_of(command_set command_set_objects)
halvane_objects_of(host host_objects)
halvane_objects_of(plans plans_objects)

# A start loads no library that only some commands need (on x86-64; elsewhere each is loaded at the
# start as before). The plan commands exchange JSON with the services, and no other command does:
# jsoncpp and the plan exchange that uses it make a library of their own, which the first call of
# the plan exchange opens. Only a connection over TLS needs libssl, which the program opens at its
# first call of libssl.
set(on_demand ON)
if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(on_demand OFF)
  list(APPEND command_set_objects ${plans_objects})
endif()

# The program holds the runtime itself, and exports to the command set only what the command set
# takes from it: the loader then has a few hundred of its names to search instead of thousands, and
# the linker may drop what nobody calls. The functions among them the command set calls through one
# table that the program exports under one name (on x86-64; elsewhere each is exported by its own
# name): a start then looks up one name for them, not three hundred. The list, the table and the
# command set's jumps through it are worked out from the objects themselves, so they need no care
# by hand; they lie outside generated/, which the tidy preset makes without compiling the objects.
set(runtime_exports ${PROJECT_BINARY_DIR}/runtime_exports.map)
set(runtime_functions ${PROJECT_BINARY_DIR}/runtime_functions.cpp)
set(runtime_calls ${PROJECT_BINARY_DIR}/runtime_calls.cpp)
set(object_lists "")
set(binaries runtime command_set)
if(on_demand)
  list(APPEND binaries plans)
  # Not for the program's exports: only for the calls of libssl.
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/objects_of_host.txt
       CONTENT "$<JOIN:${host_objects},\n>\n")
endif()
foreach(binary ${binaries})
  set(listing ${PROJECT_BINARY_DIR}/objects_of_${binary}.txt)
  file(GENERATE OUTPUT ${listing} CONTENT "$<JOIN:${${binary}_objects},\n>\n")
  list(APPEND object_lists ${listing})
endforeach()
set(by_name "")
if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(by_name --by-name)
endif()
add_custom_command(
  OUTPUT ${runtime_exports} ${runtime_functions} ${runtime_calls}
  COMMAND Python3::Interpreter -B ${PROJECT_SOURCE_DIR}/cmake/runtime_exports.py ${by_name}
          ${CMAKE_NM} ${runtime_exports} ${runtime_functions} ${runtime_calls} ${object_lists}
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/runtime_exports.py ${object_lists} ${runtime_objects}
          ${command_set_objects} ${plans_objects}
  COMMENT "Listing what the program exports to the command set")

# The plans' library exports only its table, and takes what it needs of the runtime as the command
# set does. It is looked for beside the command set, so it too needs no search path.
if(on_demand)
  set(plans_file libklt5plans.so)
  set(plans_table ${PROJECT_BINARY_DIR}/plans_functions.cpp)
  set(plans_calls ${PROJECT_BINARY_DIR}/plans_calls.cpp)
  set(plans_exports ${PROJECT_BINARY_DIR}/plans_exports.map)
  file(CONFIGURE OUTPUT ${plans_exports}
       CONTENT "{\n  global: HalvaneLibraryFunctions_*;\n  local: *;\n};\n")
  add_custom_command(
    OUTPUT ${plans_table} ${plans_calls}
    COMMAND Python3::Interpreter -B ${PROJECT_SOURCE_DIR}/cmake/library_on_demand.py ${CMAKE_NM}
            ${plans_file} ${plans_table} ${plans_calls} ${PROJECT_BINARY_DIR}/objects_of_plans.txt
            ${PROJECT_BINARY_DIR}/objects_of_command_set.txt
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/library_on_demand.py
            ${PROJECT_SOURCE_DIR}/cmake/runtime_exports.py ${object_lists} ${plans_objects}
            ${command_set_objects}
    COMMENT "Listing what the command set calls of ${plans_file}")
  add_library(klt5plans MODULE ${plans_objects} ${plans_table} ${runtime_calls})
  set_target_properties(klt5plans PROPERTIES LINKER_LANGUAGE CXX LINK_DEPENDS ${plans_exports}
                                             BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "")
  target_link_libraries(klt5plans PRIVATE JsonCpp::JsonCpp)
  target_link_options(klt5plans PRIVATE LINKER:--version-script=${plans_exports} LINKER:-z,now)
  install(TARGETS klt5plans LIBRARY DESTINATION lib/halvane)
endif()

# The command set takes everything else from the program that loads it, and exports only its
# entry. It names no library for what the program holds: the loader binds those references to the
# program, where each look-up starts. It binds them all at the load, so that a name that the
# program lacks fails the load, not a later call. What it defines itself it keeps to itself, so a
# variable that must exist once is defined in a source file, never inline.
set(exports ${PROJECT_SOURCE_DIR}/src/commands/exports.map)
add_library(klt5cli MODULE ${command_set_objects} ${runtime_calls})
set_target_properties(klt5cli PROPERTIES LINKER_LANGUAGE CXX LINK_DEPENDS ${exports})
if(on_demand)
  target_sources(klt5cli PRIVATE ${plans_calls})
  add_dependencies(klt5cli klt5plans)
else()
  # jsoncpp only for the plan commands, which exchange JSON with the services.
  target_link_libraries(klt5cli PRIVATE JsonCpp::JsonCpp)
endif()
target_link_options(klt5cli PRIVATE LINKER:--version-script=${exports} LINKER:-z,now)

# The program finds the command set by its own place, in lib/halvane beside the folder of the
# program. So the build folder and an installation have one layout, and either can be moved. The
# command set is only ever loaded by the program, which has loaded all that it needs already: a
# search path of the command set's own would only have the loader look for its libraries in ten
# places beside them first.
add_executable(halvcmd ${host_objects} ${runtime_objects} ${runtime_functions} ${runtime_exports})
set_target_properties(halvcmd PROPERTIES LINKER_LANGUAGE CXX LINK_DEPENDS ${runtime_exports})
set_target_properties(klt5cli PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "")
add_dependencies(halvcmd klt5cli)
target_link_libraries(halvcmd PRIVATE ICU::uc ICU::i18n OpenSSL::Crypto Threads::Threads
                                      ${CMAKE_DL_LIBS})
if(on_demand)
  # libssl is opened by its soname, as the loader would find it at a start, and each of its
  # functions that the program calls is looked up by its name and version at the first call.
  set(ssl_calls ${PROJECT_BINARY_DIR}/ssl_calls.cpp)
  add_custom_command(
    OUTPUT ${ssl_calls}
    COMMAND Python3::Interpreter -B ${PROJECT_SOURCE_DIR}/cmake/library_on_demand.py --system
            ${CMAKE_NM} ${CMAKE_READELF} ${OPENSSL_SSL_LIBRARY} ${ssl_calls}
            ${PROJECT_BINARY_DIR}/objects_of_runtime.txt ${PROJECT_BINARY_DIR}/objects_of_host.txt
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/library_on_demand.py
            ${PROJECT_SOURCE_DIR}/cmake/runtime_exports.py ${object_lists} ${runtime_objects}
            ${host_objects} ${OPENSSL_SSL_LIBRARY}
    COMMENT "Listing what the program calls of libssl")
  target_sources(halvcmd PRIVATE ${ssl_calls})
else()
  target_link_libraries(halvcmd PRIVATE OpenSSL::SSL)
endif()
target_link_options(halvcmd PRIVATE LINKER:--dynamic-list=${runtime_exports})
# The loader looks up some 6,500 references at every start, each along the list of loaded objects
# from its head, and each object that it passes costs it a little. The program heads the list, and
# holds what the command set takes by name (the table and some 120 data). After it, the program
# names first the libraries that most of the others are bound to: libcrypto (to itself, some
# 3,800), libstdc++ (2,000), ICU's common library (700, from its other half), then the C library
# (500), before ICU's other half and libgcc_s, which the compiler names for it. A
# sanitizer's runtime must come first itself.
if(NOT HALVANE_SANITIZERS)
  target_link_options(halvcmd PRIVATE LINKER:--push-state,--no-as-needed
                      ${OPENSSL_CRYPTO_LIBRARY} -lstdc++ ${ICU_UC_LIBRARY} -l:libc.so.6
                      LINKER:--pop-state)
endif()

install(TARGETS halvcmd RUNTIME DESTINATION bin)
install(TARGETS klt5cli LIBRARY DESTINATION lib/halvane)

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
set(start_binaries klt5cli halvcmd)
if(on_demand)
  list(APPEND start_binaries klt5plans)
endif()
foreach(binary ${start_binaries})
  target_link_options(${binary} PRIVATE ${start_link_options})
endforeach()

# A start is mostly the kernel's work: each page of code that it first touches costs a fault, and
# the pages mapped around it are unmapped again at the exit. So the code that a start runs, which
# the compiler spreads over all of both binaries, goes first, side by side, in each of the two
# (cmake/start_order.py, from the lists in cmake/start_order). Only a build with a section for each
# function can be laid out so; the linker of both is GNU ld, whose script inserts the section. The
# profile that writes the lists needs a build laid out as the compiler left it, for callgrind names
# no function in a section of code but `.text`: configure it with -DHALVANE_START_ORDER=OFF.
option(HALVANE_START_ORDER "Lay the code that a start runs first, in a release build" ON)
if(HALVANE_START_ORDER AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT HALVANE_SANITIZERS)
  foreach(binary halvcmd klt5cli)
    set(order_list ${PROJECT_SOURCE_DIR}/cmake/start_order/${binary}.txt)
    set(order_script ${PROJECT_BINARY_DIR}/start_order_${binary}.ld)
    execute_process(
      COMMAND ${Python3_EXECUTABLE} -B ${PROJECT_SOURCE_DIR}/cmake/start_order.py script
              ${order_list} ${order_script}
      COMMAND_ERROR_IS_FATAL ANY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${order_list} ${PROJECT_SOURCE_DIR}/cmake/start_order.py)
    target_link_options(${binary} PRIVATE LINKER:-T,${order_script})
    set_property(TARGET ${binary} APPEND PROPERTY LINK_DEPENDS ${order_script})
  endforeach()
endif()
