#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "base/common/text_conversion.h"
#include "data/por/dump.h"
#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/tape_rows.h"

// The plans that tape commands send, written out as literal trees.

namespace Testing {

inline Por::Unit Record(const char16_t* type, Por::Composite fields) {
  return Por::Unit(std::move(fields))
      .AddTrait("Is", std::u16string(u"RemovableStorageManagement::") + type);
}

/// A plan as it travels: its type, and the version of the interface on it and on the records
/// right below it.
inline Por::Unit Plan(const char16_t* type, Por::Composite fields) {
  return Record(type, std::move(fields)).AddTrait("Version", std::uint64_t{9});
}

inline Por::Unit TextVector(std::initializer_list<const char16_t*> texts) {
  Por::Array array;
  for (const char16_t* text : texts)
    array.emplace_back(text);
  return Por::Unit(std::move(array)).AddTrait("IsContainer", u"vector");
}

/// A message's command and argument, as text that shows where two differ.
inline std::string Message(const Common::Guid& command, const Por::Unit& argument) {
  std::ostringstream text;
  text << Common::Utf16ToUtf8(Common::GuidToText(command)) << '\n' << argument;
  return text.str();
}

/// Each message that the commands sent, in order.
inline std::vector<std::string> SentMessages(const Fake::Activities& work) {
  std::vector<std::string> sent;
  for (const auto& message : work.GetMessages())
    sent.push_back(Message(message.Command, *message.Argument));
  return sent;
}

}  // namespace Testing
