#include "enterprise/common/schema/enum_type.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/common/safe_assert.h"
#include "core/common/trace.h"
#include "enterprise/serialize/deserializer.h"
#include "enterprise/serialize/error_codes.h"
#include "enterprise/serialize/serializer.h"

namespace Schema {

using namespace Serialization;

namespace {

void ReportUnknownValue(const Common::Error& error) {
  Common::TraceError(Common::TraceLevel::Warning, error);
  SAFE_ASSERT(!"Unknown value of enum!");
}

}  // namespace

void EnumType::WriteContent(Serializer& out, const void* value) const {
  std::uint32_t number;
  std::memcpy(&number, value, sizeof number);
  out.Write({Element}, ToText(number));
}

void EnumType::ReadContent(Deserializer& in, void* value) const {
  std::string text;
  in.Read({Element}, text);
  const std::uint32_t number = ToNumber(text);
  std::memcpy(value, &number, sizeof number);
}

std::string EnumType::ToText(std::uint32_t number) const {
  const auto known = std::ranges::find(Values, number, &Enumerator::Number);
  if (known != Values.end())
    return std::string(known->Text());

  std::string digits = std::to_string(static_cast<std::int32_t>(number));
  ReportUnknownValue(Common::Error(Code::InvalidEnumValue, "Invalid enum value: " + digits));
  return digits;
}

std::uint32_t EnumType::ToNumber(const std::string& text) const {
  const auto known = std::ranges::find(Values, std::string_view(text), &Enumerator::Text);
  if (known != Values.end())
    return known->Number;

  ReportUnknownValue(Common::Error(Code::InvalidEnumValue, "SERIALIZER_ERROR_INVALID_ENUM_VALUE"));
  char* end = nullptr;
  const long long number = std::strtoll(text.c_str(), &end, 10);
  return end == text.c_str() ? Fallback : static_cast<std::uint32_t>(number);
}

}  // namespace Schema
