/*
 * Converts between UTF-8 and UTF-16 by hand, and leaves case mapping and the console code page to
 * ICU. Both directions first test for plain ASCII, which is copied unit by unit, and otherwise go
 * one code point at a time through DecodeFirst or AppendUtf8. Malformed UTF-8 does not stop the
 * decoding loop; it only turns the returned flag to false.
 */
#include "base/common/text_conversion.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <mutex>

#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include "base/common/icu_text.h"
#include "messages/core.h"

namespace Common {
namespace {

constexpr char32_t Replacement = 0xFFFD;
constexpr char32_t LastCodePoint = 0x10FFFF;
constexpr int BitsPerContinuation = 6;
constexpr unsigned ContinuationBits = 0x3F;
/// By the length of a sequence: the first code point that needs it, and its lead byte's mark.
constexpr char32_t FirstOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
constexpr unsigned char LeadOfLength[] = {0, 0, 0xC0, 0xE0, 0xF0};

/// ASCII without a NUL. The loop has no exit, so that it can be vectorized.
template <typename Char>
bool IsPlainAscii(std::basic_string_view<Char> text) {
  std::make_unsigned_t<Char> all = 0;
  // A NUL fails like a non-ASCII unit, since 0 - 1 sets all the bits. For 0x01 to 0x7F, both c and
  // c - 1 stay below 0x80.
  for (const Char c : text)
    all |= c | (c - 1);
  return all < FirstOfLength[2];
}

// Takes the shortest length that holds the point, then writes groups of six bits from the top.
// U+20AC needs length 3, so shift starts at 12: 0xE0 | 0x02, 0x80 | 0x02 and 0x80 | 0x2C give E2
// 82 AC. The zero at index 1 of FirstOfLength ends the search for ASCII.
void AppendUtf8(std::string& out, char32_t point) {
  int length = 4;
  while (point < FirstOfLength[length])
    --length;
  int shift = (length - 1) * BitsPerContinuation;
  out += static_cast<char>(LeadOfLength[length] | point >> shift);
  while ((shift -= BitsPerContinuation) >= 0)
    out += static_cast<char>(0x80 | (point >> shift & ContinuationBits));
}

struct Decoded {
  char32_t Point = Replacement;
  std::size_t Length = 1;
  bool WellFormed = false;
};

// The text must not be empty. The lead byte's leading ones give the length; a single one marks a
// stray continuation byte. A broken or truncated sequence uses up one byte, so that decoding
// resumes at the very next one. A surrogate in three-byte form counts as well-formed, so what
// Utf16ToUtf8 writes for an unpaired one reads back as the same unit.
Decoded DecodeFirst(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  const auto length = static_cast<std::size_t>(std::countl_one(lead));
  if (length == 0)
    return {lead, 1, true};
  if (length == 1 || length > 4 || length > text.size())
    return {};

  char32_t point = lead & (0x7FU >> length);
  for (const char byte : text.substr(1, length - 1)) {
    if (std::countl_one(static_cast<unsigned char>(byte)) != 1)
      return {};
    point = point << BitsPerContinuation | (byte & ContinuationBits);
  }
  // The shape is right but the value too large, so the whole sequence becomes one replacement: F5
  // 80 80 80 would be 0x140000.
  if (point > LastCodePoint)
    return {Replacement, length, false};
  // Catches overlong forms: C1 81 decodes to 0x41, which is below the 0x80 that two bytes start
  // at.
  return {point, length, point >= FirstOfLength[length]};
}

// A bogus string is ICU's sign of failure. Returning before the assignment keeps the old text for
// the in-place functions.
bool Assign(std::u16string& text, const icu::UnicodeString& result) {
  if (result.isBogus())
    return false;
  text.assign(result.getBuffer(), result.length());
  return true;
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
  if (IsPlainAscii(text))
    return Narrow(text);

  text = text.substr(0, text.find(u'\0'));
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    char32_t point = text[at];
    // The bound is tested before the next unit is read, for a text may end in a lead surrogate. An
    // unpaired one goes on to AppendUtf8 as it is.
    if (U16_IS_LEAD(point) && at + 1 < text.size() && U16_IS_TRAIL(text[at + 1]))
      point = U16_GET_SUPPLEMENTARY(point, text[++at]);
    AppendUtf8(out, point);
  }
  return out;
}

bool Utf8ToUtf16(std::u16string& out, std::string_view text) {
  // Without a NUL, find returns npos and substr keeps the whole text.
  text = text.substr(0, text.find('\0'));
  if (IsPlainAscii(text)) {
    out = Widen(text);
    return true;
  }

  out.clear();
  out.reserve(text.size());
  bool wellFormed = true;
  while (!text.empty()) {
    const Decoded next = DecodeFirst(text);
    if (U_IS_BMP(next.Point))
      out += static_cast<char16_t>(next.Point);
    else
      out += {U16_LEAD(next.Point), U16_TRAIL(next.Point)};
    wellFormed = wellFormed && next.WellFormed;
    text.remove_prefix(next.Length);
  }
  return wellFormed;
}

bool IsUtf8(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  if (IsPlainAscii(text))
    return true;
  while (!text.empty()) {
    const Decoded next = DecodeFirst(text);
    if (!next.WellFormed)
      return false;
    text.remove_prefix(next.Length);
  }
  return true;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  std::ignore = Utf8ToUtf16(out, text);
  return out;
}

std::u16string Widen(std::string_view text) {
  // Read as unsigned, byte 0xE9 becomes U+00E9; a signed char would be sign-extended to 0xFFE9.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  return {bytes, bytes + text.size()};
}

std::string Narrow(std::u16string_view text) {
  return {text.begin(), text.end()};
}

bool ToUpperInPlace(std::u16string& text) {
  return Assign(text, ToIcu(text).toUpper());
}

bool ToLowerInPlace(std::u16string& text) {
  return Assign(text, ToIcu(text).toLower());
}

bool FoldCaseInPlace(std::u16string& text) {
  return Assign(text, ToIcu(text).foldCase());
}

std::u16string GetEnvironmentVariableUtf16(std::u16string_view name) {
  const char* value = std::getenv(Utf16ToUtf8(name).c_str());
  std::u16string text;
  return value && Utf8ToUtf16(text, value) ? text : std::u16string();
}

bool ConvertFromConsoleCodePage(std::u16string& out, std::string_view bytes) {
  out.clear();
  bytes = bytes.substr(0, bytes.find('\0'));
  if (bytes.empty())
    return true;

  // An ICU converter carries state between calls and must not be used by two threads at once.
  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  UErrorCode status = U_ZERO_ERROR;
  // Opened once. A failed open leaves a null pointer for good, so later calls return false too.
  static const icu::LocalUConverterPointer converter(
      ucnv_open(Messages::GetText(Msg::ConsoleCodePage), &status));
  if (converter.isNull())
    return false;
  const icu::UnicodeString text(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                converter.getAlias(), status);
  return U_SUCCESS(status) && Assign(out, text);
}

}  // namespace Common
