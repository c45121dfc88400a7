#include "base/common/log_markup.h"

#include <algorithm>

namespace Common {
namespace {

constexpr std::size_t TabStop = 8;
constexpr std::size_t NoTag = std::u16string::npos;
constexpr std::u16string_view EndOfLineTag = u"<endl/";

}  // namespace

std::u16string RenderLogMarkup(std::u16string_view text) {
  std::u16string result;
  std::size_t column = 0;  // Tags count too, though they are not shown.
  std::size_t openTag = NoTag;
  for (char16_t unit : text) {
    if (unit == u'>' && openTag != NoTag) {
      const bool endsLine = std::u16string_view(result).substr(openTag) == EndOfLineTag;
      result.resize(openTag);
      openTag = NoTag;
      if (!endsLine)
        continue;
      unit = u' ';
    }
    if (unit == u'<')
      openTag = result.size();
    if (unit == u'\t' && column < TabStop)
      result += unit;
    result += unit;
    column = unit == u'\n' ? 1 : column + 1;
  }
  return result;
}

std::u16string ToSingleLine(std::u16string_view text) {
  std::u16string line = RenderLogMarkup(text);
  std::ranges::replace(line, u'\r', u' ');
  std::ranges::replace(line, u'\n', u'|');
  std::ranges::replace(line, u'\t', u' ');
  return line;
}

}  // namespace Common
