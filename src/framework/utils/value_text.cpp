/*
 * Converts numbers, truth values and GUIDs to and from text, and reports a failed parse as an
 * Error with a command-line code, which the readers of disk and volume numbers catch and nest in
 * their own.
 */
#include "framework/utils/value_text.h"

#include <utility>

#include "base/common/format.h"
#include "base/common/number_text.h"
#include "base/common/strict_conversion.h"
#include "framework/utils/error_codes.h"
#include "messages/command_utils.h"
#include "messages/core.h"

namespace CommandLine::Utils {

using Common::Error;

std::uint64_t ConvertToNumber(std::u16string_view text) {
  const auto number = Common::ParseUnsigned(text);
  if (!number)
    throw Error(Code::InvalidArgument);
  return *number;
}

std::uint32_t ConvertToNumber32(std::u16string_view text) {
  const std::uint64_t number = ConvertToNumber(text);
  // Checked before the cast, which would wrap: 4294967296 would become 0 and could name another
  // disk or volume.
  if (!std::in_range<std::uint32_t>(number))
    throw Error(Code::InvalidArgument);
  return static_cast<std::uint32_t>(number);
}

std::u16string UIntToText(std::uint32_t number) {
  return Common::ToDecimalText(number);
}

std::u16string BoolToText(bool value) {
  return Messages::GetText(value ? Msg::BoolTrue : Msg::BoolFalse);
}

std::u16string GuidToText(const Common::Guid& guid) {
  return guid.IsNull() ? std::u16string() : Common::GuidToText(guid);
}

std::u16string NewGuidText() {
  return Common::GuidToText(Common::CreateGuid());
}

Common::Guid ToGuid(std::u16string_view text) {
  try {
    return Common::ToGuid(text);
  } catch (const Error& reason) {
    // Only the code changes: the reason's own text is passed on.
    throw Error(Code::InvalidGuid, reason.GetText());
  }
}

Common::Guid ToGuid(std::u16string_view text, const Common::ShownValue& shown) {
  try {
    return Common::ToGuid(text);
  } catch (const Error&) {
    // The caught error's text is dropped, so that the message quotes the value only as `shown`
    // gives it.
    throw Error(Code::InvalidGuid, Common::Format(Msg::NotGuid, shown));
  }
}

}  // namespace CommandLine::Utils
