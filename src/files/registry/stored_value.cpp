#include "files/registry/stored_value.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>

#include "base/common/base64.h"
#include "base/common/number_text.h"
#include "files/registry/registry_error.h"

namespace Common::Registry {
namespace {

constexpr char16_t Quote = u'"';
constexpr std::size_t TypeDigits = 8;

struct BodyEncoder {
  std::u16string operator()(const TString& text) const { return text; }
  std::u16string operator()(Tdword number) const { return ToDecimalText(number); }
  std::u16string operator()(Tqword number) const { return ToDecimalText(number); }
  std::u16string operator()(const TBinaryValue& bytes) const { return Base64Encode(bytes); }

  std::u16string operator()(const TMultiString& lines) const {
    std::u16string body;
    for (const std::u16string& line : lines)
      body.append(&line == &lines.front() ? u"" : u"\n").append(line);
    return body;
  }

  std::u16string operator()(const TTypedBinaryValue& value) const {
    std::array<char16_t, TypeDigits + 1> digits{};
    FormatHex8(digits.data(), value.Type, 0);
    return std::u16string(digits.data(), TypeDigits) + u';' + Base64Encode(value.Data);
  }
};

using Decoded = std::optional<RegValueData>;

Decoded DecodeString(std::u16string_view body) {
  return TString(body);
}

Decoded DecodeLines(std::u16string_view body) {
  TMultiString lines;
  do {
    lines.emplace_back(body.substr(0, body.find(u'\n')));
    body.remove_prefix(std::min(lines.back().size() + 1, body.size()));
  } while (!body.empty());
  return lines;
}

template <typename Number>
Decoded DecodeNumber(std::u16string_view body) {
  body.remove_prefix(std::min(body.find_first_not_of(u" \t\n\v\f\r"), body.size()));
  if (body.starts_with(u'+'))
    body.remove_prefix(1);
  const std::string digits = Narrow(body);
  const char* const end = digits.data() + digits.size();
  Number number = 0;
  const std::from_chars_result result = std::from_chars(digits.data(), end, number);
  if (result.ec != std::errc{} || result.ptr != end)
    return std::nullopt;
  return number;
}

Decoded DecodeBinary(std::u16string_view body) {
  return Base64Decode(body);
}

Decoded DecodeTypedBinary(std::u16string_view body) {
  if (body.find(u';') != TypeDigits)
    return std::nullopt;
  const auto type = ParseUnsigned(body.substr(0, TypeDigits), 16);
  auto data = Base64Decode(body.substr(TypeDigits + 1));
  if (!type || !data)
    return std::nullopt;
  return TTypedBinaryValue{static_cast<std::uint32_t>(*type), std::move(*data)};
}

struct ValueType {
  std::u16string_view Tag;
  Decoded (*Decode)(std::u16string_view body);
};

/// In the order of the alternatives of RegValueData.
constexpr std::array<ValueType, std::variant_size_v<RegValueData>> ValueTypes = {{
    {u"TString", DecodeString},
    {u"TMultiString", DecodeLines},
    {u"Tdword", DecodeNumber<Tdword>},
    {u"Tqword", DecodeNumber<Tqword>},
    {u"TBinaryValue", DecodeBinary},
    {u"TTypedBinaryValue", DecodeTypedBinary},
}};

std::u16string_view Unquote(std::u16string_view text) {
  const std::size_t first = text.find(Quote);
  const std::size_t last = text.rfind(Quote);
  return first == last ? text : text.substr(first + 1, last - first - 1);
}

}  // namespace

StoredValue Serialize(const RegValueData& data) {
  return {.Type = std::u16string(ValueTypes[data.index()].Tag),
          .Text = Quote + std::visit(BodyEncoder{}, data) + Quote};
}

RegValueData Deserialize(const StoredValue& stored) {
  const auto type = std::ranges::find(ValueTypes, stored.Type, &ValueType::Tag);
  if (type == ValueTypes.end())
    throw MakeError(Code::InvalidValueType);
  Decoded data = type->Decode(Unquote(stored.Text));
  if (!data)
    throw MakeError(Code::CannotReadValue);
  return std::move(*data);
}

}  // namespace Common::Registry
