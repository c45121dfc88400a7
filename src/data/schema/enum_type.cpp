#include "data/schema/enum_type.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "base/common/trace.h"
#include "data/serialize/deserializer.h"
#include "data/serialize/error_codes.h"
#include "data/serialize/serializer.h"
#include "messages/serialization.h"

namespace Schema {

using namespace Serialization;

namespace {

/// The names that peers gave for enumerations without a fallback, and that their tables lack.
/// Each keeps the number that it was first given until the program ends: a record read twice
/// compares equal, and a name that is written again is written as it came. The numbers are taken
/// from the lowest signed 32-bit value up, past any that the table holds, so that they stand
/// apart from the small numbers that a peer sends as digits.
class UnknownNames {
public:
  std::uint32_t NumberOf(const EnumType& type, std::string_view name) {
    const std::lock_guard lock(Guard);
    Kept& kept = Enumerations[&type];
    const auto found = kept.Numbers.find(name);
    if (found != kept.Numbers.end())
      return found->second;

    while (std::ranges::find(type.Values, kept.Next, &Enumerator::Number) != type.Values.end())
      ++kept.Next;
    const std::uint32_t number = kept.Next++;
    kept.Numbers.emplace(name, number);
    kept.Names.emplace(number, name);
    return number;
  }

  std::optional<std::string> NameOf(const EnumType& type, std::uint32_t number) {
    const std::lock_guard lock(Guard);
    const auto kept = Enumerations.find(&type);
    if (kept == Enumerations.end())
      return std::nullopt;
    const auto found = kept->second.Names.find(number);
    return found == kept->second.Names.end() ? std::nullopt : std::optional(found->second);
  }

private:
  struct Kept {
    std::map<std::string, std::uint32_t, std::less<>> Numbers;
    std::map<std::uint32_t, std::string> Names;
    std::uint32_t Next = 0x80000000;
  };

  std::mutex Guard;
  std::map<const EnumType*, Kept> Enumerations;
};

UnknownNames& KeptNames() {
  static UnknownNames names;
  return names;
}

}  // namespace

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

std::string EnumType::NumberOrName(std::uint32_t number) const {
  if (std::ranges::find(Values, number, &Enumerator::Number) == Values.end()) {
    if (std::optional<std::string> name = KeptNames().NameOf(*this, number))
      return *std::move(name);
  }
  return std::to_string(static_cast<std::int32_t>(number));
}

/// A value that a peer knows and we do not, which a service of a later version may give us, is
/// no fault of ours: it is written as the name it came with, or as its number. In a request it
/// would be sent back as if we knew what it meant, so there it fails the request before it is sent.
std::string EnumType::ToText(const Serializer& out, std::uint32_t number) const {
  const auto known = std::ranges::find(Values, number, &Enumerator::Number);
  if (known != Values.end())
    return std::string(known->Text());

  std::string text =
      KeptNames().NameOf(*this, number).value_or(std::to_string(static_cast<std::int32_t>(number)));
  if (out.RefusesUnknownValues()) {
    const std::string field(out.GetCurrentTag().Name);
    throw Common::Error(Code::InvalidEnumValue,
                        Format(Msg::UnknownEnumValue, Common::Utf8ToUtf16(field),
                               Common::Utf8ToUtf16(text), Common::Utf8ToUtf16(Element)));
  }
  Common::TraceError(Common::TraceLevel::Warning,
                     Common::Error(Code::InvalidEnumValue, "Invalid enum value: " + text));
  return text;
}

/// A text that the table lacks is read as the number it begins with. Any other is the fallback,
/// where there is one; else it is kept, for reading it as the first value would change it.
std::uint32_t EnumType::ToNumber(const std::string& text) const {
  const auto known = std::ranges::find(Values, std::string_view(text), &Enumerator::Text);
  if (known != Values.end())
    return known->Number;

  Common::TraceError(Common::TraceLevel::Warning,
                     Common::Error(Code::InvalidEnumValue, "Unknown enum value: " + text));
  char* end = nullptr;
  const long long number = std::strtoll(text.c_str(), &end, 10);
  if (end != text.c_str())
    return static_cast<std::uint32_t>(number);
  return Fallback ? *Fallback : KeptNames().NumberOf(*this, text);
}

}  // namespace Schema
