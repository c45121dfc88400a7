#include "base/text_format/error_format.h"
#include "base/text_format/subformats/subformat.h"

namespace TextFormat {

void SimpleSubformat(std::u16string& result, const Placeholder& placeholder) {
  const Formattable& argument = placeholder.Argument;
  if (const auto* text = std::get_if<std::u16string>(&argument))
    result += *text;
  else if (const auto* guid = std::get_if<Common::Guid>(&argument))
    result += Common::GuidToText(*guid);
  else if (std::holds_alternative<Common::DateTime>(argument))
    DateTimeSubformat(result, {argument, u"short", {}});
  else if (std::holds_alternative<Common::Error>(argument))
    ErrorSubformat(result, placeholder);
  else
    NumberSubformat(result, placeholder);
}

void ErrorSubformat(std::u16string& result, const Placeholder& placeholder) {
  if (const auto* error = placeholder.Expect<Common::Error>())
    result += FormatError(*error);
}

}  // namespace TextFormat
