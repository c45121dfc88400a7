#include "framework/utils/console_text.h"

#include <algorithm>
#include <cstdio>

#include "base/common/characters.h"
#include "base/common/text_conversion.h"
#include "base/processor/convert/converter.h"
#include "base/text_format/error_format.h"

namespace CommandLine {
namespace {

constexpr char16_t ReplacementCharacter = u'\uFFFD';

bool IsLeadSurrogate(char16_t unit) {
  return (unit & 0xFC00) == 0xD800;
}

bool IsTrailSurrogate(char16_t unit) {
  return (unit & 0xFC00) == 0xDC00;
}

bool IsPlain(char16_t unit) {
  return (unit >= u' ' && unit <= u'~') || unit == u'\t' || unit == u'\n';
}

}  // namespace

std::u16string MakePrintable(std::u16string_view text) {
  const std::size_t plainCount = std::ranges::find_if_not(text, IsPlain) - text.begin();
  std::u16string printable(text.substr(0, plainCount));
  for (std::size_t i = plainCount; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
    if (IsLeadSurrogate(unit) && IsTrailSurrogate(next))
      printable.append(text.substr(i++, 2));
    else if (unit == u'\r' && next == u'\n')
      continue;
    else if (Common::ControlsTerminal(unit) || IsLeadSurrogate(unit) || IsTrailSurrogate(unit))
      printable += ReplacementCharacter;
    else
      printable += unit;
  }
  return printable;
}

bool IsPlainText(std::u16string_view text) {
  // IsPlain without branches, and a loop without an exit, so that it can be vectorized.
  unsigned others = 0;
  for (const char16_t unit : text) {
    const bool printable = static_cast<char16_t>(unit - u' ') <= u'~' - u' ';
    others |= !printable && unit != u'\t' && unit != u'\n';
  }
  return others == 0;
}

std::string ToConsoleText(std::u16string_view text) {
  const std::string bytes =
      Processor::Converter::Create(Processor::ConverterKind::Default)->FromString(text);
  return bytes.empty() ? Common::Narrow(text) : bytes.substr(0, bytes.find('\0'));
}

void PrintErrorToStderr(const Common::Error& error) {
  const std::u16string text = MakePrintable(TextFormat::FormatError(error));
  std::fprintf(stderr, "%s\n", ToConsoleText(text).c_str());
  std::fflush(stderr);
}

}  // namespace CommandLine
