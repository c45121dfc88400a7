#include "enterprise/common/schema/enum_type.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/common/format.h"
#include "core/common/text_conversion.h"
#include "core/common/trace.h"
#include "enterprise/serialize/deserializer.h"
#include "enterprise/serialize/error_codes.h"
#include "enterprise/serialize/serializer.h"
#include "messages/serialization.h"

namespace Schema {

using namespace Serialization;

void EnumType::WriteContent(Serializer& out, const void* value) const {
  std::uint32_t number;
  std::memcpy(&number, value, sizeof number);
  out.Write({Element}, ToText(out, number));
}

void EnumType::ReadContent(Deserializer& in, void* value) const {
  std::string text;
  in.Read({Element}, text);
  const std::uint32_t number = ToNumber(text);
  std::memcpy(value, &number, sizeof number);
}

/// A value that a peer knows and we do not, which a service of a later version may give us, is
/// no fault of ours: it is written as its number. In a request it would be sent back as if we
/// knew what it meant, so there it fails the request before it is sent.
std::string EnumType::ToText(const Serializer& out, std::uint32_t number) const {
  const auto known = std::ranges::find(Values, number, &Enumerator::Number);
  if (known != Values.end())
    return std::string(known->Text());

  std::string digits = std::to_string(static_cast<std::int32_t>(number));
  if (out.RefusesUnknownValues()) {
    const std::string field(out.GetCurrentTag().Name);
    throw Common::Error(Code::InvalidEnumValue,
                        Format(Msg::UnknownEnumValue, Common::Utf8ToUtf16(field),
                               Common::Utf8ToUtf16(digits), Common::Utf8ToUtf16(Element)));
  }
  Common::TraceError(Common::TraceLevel::Warning,
                     Common::Error(Code::InvalidEnumValue, "Invalid enum value: " + digits));
  return digits;
}

std::uint32_t EnumType::ToNumber(const std::string& text) const {
  const auto known = std::ranges::find(Values, std::string_view(text), &Enumerator::Text);
  if (known != Values.end())
    return known->Number;

  Common::TraceError(Common::TraceLevel::Warning,
                     Common::Error(Code::InvalidEnumValue, "Unknown enum value: " + text));
  char* end = nullptr;
  const long long number = std::strtoll(text.c_str(), &end, 10);
  return end == text.c_str() ? Fallback : static_cast<std::uint32_t>(number);
}

}  // namespace Schema
