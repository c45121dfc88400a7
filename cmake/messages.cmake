# Compiles resources/messages/*.txt into the built-in catalog and a header of ids for each file.
# Headers are rewritten only when they change, so a new message rebuilds only its own users.

file(GLOB message_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/messages/*.txt)
file(GLOB message_compiler CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/message_compiler/*.py)

set(message_headers ${message_files})
list(TRANSFORM message_headers REPLACE ".*/(.*)\\.txt" "${HALVANE_GENERATED_DIR}/messages/\\1.h")
set(HALVANE_CATALOG_SOURCE ${HALVANE_GENERATED_DIR}/messages/built_in_catalog.cpp)
# The texts that a start reads lie first, together (cmake/start_order.py writes the list).
set(first_texts ${PROJECT_SOURCE_DIR}/cmake/start_order/messages.txt)

add_custom_command(
  OUTPUT ${HALVANE_CATALOG_SOURCE} ${message_headers}
  COMMAND Python3::Interpreter -B -m message_compiler
          --output ${HALVANE_GENERATED_DIR}/messages --first-texts ${first_texts} ${message_files}
  DEPENDS ${message_files} ${message_compiler} ${first_texts}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/tools
  COMMENT "Compiling the messages")
add_custom_target(messages DEPENDS ${HALVANE_CATALOG_SOURCE} ${message_headers})
