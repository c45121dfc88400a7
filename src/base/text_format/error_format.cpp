/*
 * Writes an error and its chain of causes as one text, a record for each. A record has the error's
 * own text, then indented lines for the code, the properties and the place. FormatError walks the
 * chain from the outermost error inwards, and AppendRecord adds to the same string each time.
 */
#include "base/text_format/error_format.h"

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "base/text_format/number_text.h"
#include "messages/core.h"

namespace TextFormat {
namespace {

using Common::Format;
using Common::Widen;
using Details::UnsignedToHex;

constexpr const char16_t* NewLine = u"\n    ";

std::u16string ValueText(std::uint64_t number) {
  return Format(u"{0} (0x{1})", number, UnsignedToHex(number));
}

// An empty text stays empty, without quotes.
std::u16string ValueText(const std::u16string& text) {
  return text.empty() ? text : u'"' + text + u'"';
}

std::u16string ValueText(const std::string& text) {
  return ValueText(Widen(text));
}

// The function and the file are shown only together; if either is empty, the id stands in for
// both.
std::u16string PlaceText(const Common::ErrorLocation& where) {
  if (where.Function.empty() || where.File.empty())
    return u"Tag: 0x" + UnsignedToHex(where.Id);
  return Format(u"{0} : {1}({2})", Widen(where.Function), Widen(where.File), where.Line);
}

void AppendRecord(std::u16string& dump, const Common::Error& error) {
  dump += error.GetText();
  dump += NewLine + Format(u"{0}: 0x{1}", Msg::ErrorLabel, UnsignedToHex(error.GetCode()));

  const char16_t* separator = u"";
  for (const auto& [name, value] : error.GetProperties()) {
    // Empty for the first property and a comma from then on, so the comma ends the line before and
    // none follows the last property.
    dump += std::exchange(separator, u",");
    dump += NewLine + Widen(name) + u" = ";
    dump += std::visit([](const auto& held) { return ValueText(held); }, value);
  }
  dump += NewLine + PlaceText(error.GetLocation());
}

}  // namespace

std::u16string FormatError(const Common::Error& error) {
  std::u16string dump;
  AppendRecord(dump, error);
  for (Common::Error cause = error.GetNested(); cause; cause = cause.GetNested()) {
    // Put before each cause, so the dump does not end with a line break.
    dump += u'\n';
    AppendRecord(dump, cause);
  }
  return dump;
}

}  // namespace TextFormat
