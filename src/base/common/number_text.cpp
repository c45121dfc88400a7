#include "base/common/number_text.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "base/common/trim.h"

namespace Common {
namespace {

constexpr unsigned Decimal = 10;
constexpr unsigned Hexadecimal = 16;
constexpr int MaxDigits = 20;

char16_t* Finish(char16_t* end, unsigned flags) {
  if (flags & NumberFlags::Terminate)
    *end = u'\0';
  return end;
}

char16_t* FormatDecimal(char16_t* out, int width, std::uint64_t value, unsigned flags) {
  char digits[MaxDigits];
  char* const end = std::to_chars(digits, std::end(digits), value).ptr;
  if (flags & NumberFlags::ClearField)
    std::fill_n(out, width, u' ');
  if (flags & NumberFlags::AlignRight)
    out = std::fill_n(out, width - (end - digits), u' ');
  return Finish(std::copy(digits, end, out), flags);
}

char16_t* FormatHex(char16_t* out, int width, std::uint64_t value, unsigned flags) {
  const bool upper = flags & NumberFlags::UpperCaseMark;
  if (flags & (NumberFlags::Prefix | NumberFlags::Suffix))
    *out++ = u'0';
  if (flags & NumberFlags::Prefix)
    *out++ = upper ? u'X' : u'x';
  for (int digit = width - 1; digit >= 0; --digit)
    *out++ = u"0123456789ABCDEF"[(value >> digit * 4) % Hexadecimal];
  if (flags & NumberFlags::Suffix)
    *out++ = upper ? u'H' : u'h';
  return Finish(out, flags);
}

std::optional<std::uint64_t> ParseDigits(std::string_view digits, unsigned base) {
  std::uint64_t value = 0;
  const char* const end = digits.data() + digits.size();
  const auto result = std::from_chars(digits.data(), end, value, static_cast<int>(base));
  if (result.ec != std::errc() || result.ptr != end)
    return std::nullopt;
  return value;
}

}  // namespace

std::u16string ToHexText(std::uint64_t value) {
  char digits[MaxDigits];
  return u"0x" + Widen({digits, std::to_chars(digits, std::end(digits), value, Hexadecimal).ptr});
}

char16_t* FormatDecimal5(char16_t* out, std::uint16_t value, unsigned flags) {
  return FormatDecimal(out, 5, value, flags);
}

char16_t* FormatDecimal10(char16_t* out, std::uint32_t value, unsigned flags) {
  return FormatDecimal(out, 10, value, flags);
}

char16_t* FormatHex2(char16_t* out, std::uint8_t value, unsigned flags) {
  return FormatHex(out, 2, value, flags);
}

char16_t* FormatHex4(char16_t* out, std::uint16_t value, unsigned flags) {
  return FormatHex(out, 4, value, flags);
}

char16_t* FormatHex8(char16_t* out, std::uint32_t value, unsigned flags) {
  return FormatHex(out, 8, value, flags);
}

std::optional<std::uint64_t> ParseUnsigned(std::u16string_view text, unsigned base) {
  const std::string narrow = Utf16ToUtf8(text);
  const std::string_view number = Trim<char>(narrow, " ");
  if (number.empty())
    return std::nullopt;
  if (base != Decimal)
    return ParseDigits(number, base);

  if (number.ends_with('h') || number.ends_with('H'))
    return ParseDigits(number.substr(0, number.size() - 1), Hexadecimal);
  const std::size_t zeros = number.find_first_not_of('0');
  if (zeros != 0 && zeros != number.npos && (number[zeros] == 'x' || number[zeros] == 'X'))
    return ParseDigits(number.substr(zeros + 1), Hexadecimal);
  return ParseDigits(number, Decimal);
}

std::uint64_t ParseUnsigned64(std::u16string_view text) {
  return std::strtoull(Utf16ToUtf8(text).c_str(), nullptr, 10);
}

std::uint32_t ParseUnsigned32(std::u16string_view text) {
  return static_cast<std::uint32_t>(ParseUnsigned64(text));
}

}  // namespace Common
