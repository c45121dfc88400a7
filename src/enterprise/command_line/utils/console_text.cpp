#include "enterprise/command_line/utils/console_text.h"

#include <algorithm>
#include <cstdio>

#include "core/common/text_conversion.h"
#include "processor/convert/converter.h"
#include "text_format/error_format.h"

namespace CommandLine {
namespace {

constexpr char16_t ReplacementCharacter = u'\uFFFD';

bool ControlsTerminal(char16_t symbol) {
  const bool isControl = symbol < u' ' || (symbol >= u'\x7F' && symbol <= u'\x9F');
  return isControl && symbol != u'\n' && symbol != u'\t';
}

}  // namespace

std::string ToConsoleText(std::u16string_view text) {
  const std::string bytes =
      Processor::Converter::Create(Processor::ConverterKind::Default)->FromString(text);
  return bytes.empty() ? Common::Narrow(text) : bytes.substr(0, bytes.find('\0'));
}

void PrintErrorToStderr(const Common::Error& error) {
  std::u16string text = TextFormat::FormatError(error);
  std::ranges::replace_if(text, ControlsTerminal, ReplacementCharacter);
  std::fprintf(stderr, "%s\n", ToConsoleText(text).c_str());
  std::fflush(stderr);
}

}  // namespace CommandLine
