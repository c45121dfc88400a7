#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <unicode/brkiter.h>

#include "base/common/icu_text.h"
#include "base/common/number_text.h"
#include "base/text_format/number_text.h"
#include "base/text_format/subformats/subformat.h"

namespace TextFormat {
namespace {

constexpr std::u16string_view Ellipsis = u"...";
constexpr std::size_t MinCutWidth = 5;
/// Wider than any terminal. A damaged catalog must not pad a line to gigabytes.
constexpr std::size_t MaxPaddedWidth = 4096;

/// Keeps the words that fit before the ellipsis, and the first word in any case.
std::u16string ShortenText(const std::u16string& text, std::size_t width) {
  if (width < MinCutWidth || text.size() <= width)
    return text;

  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::BreakIterator> words(
      icu::BreakIterator::createWordInstance(icu::Locale::getDefault(), status));
  if (U_FAILURE(status) || !words) {
    SAFE_ASSERT(false);
    return text;
  }
  const icu::UnicodeString scanned = Common::ToIcu(text.c_str());
  words->setText(scanned);

  constexpr auto Done = icu::BreakIterator::DONE;
  const auto room = static_cast<std::int32_t>(width - Ellipsis.size());
  std::int32_t cut = words->next();
  for (auto next = words->next(); next != Done && next <= room; next = words->next())
    cut = next;
  return text.substr(0, cut == Done ? room : cut).append(Ellipsis);
}

std::vector<std::size_t> FindSeparators(std::u16string_view path) {
  std::vector<std::size_t> separators;
  for (std::size_t position = 0; position < path.size(); ++position) {
    if (path[position] == u'/' || path[position] == u'\\')
      separators.push_back(position);
  }
  return separators;
}

/// Keeps the file name, then its folder if that fits, then as much of the beginning as fits.
std::u16string ShortenPath(const std::u16string& path, std::size_t width) {
  const std::vector<std::size_t> separators = FindSeparators(path);
  const std::size_t count = separators.size();
  if (path.size() <= width || count <= 2)
    return path;

  const auto join = [&](std::size_t head, std::size_t tail) {
    return path.substr(0, separators[head] + 1).append(Ellipsis).append(path, separators[tail]);
  };
  for (std::size_t tail = std::max<std::size_t>(count - 2, 2); tail < count; ++tail) {
    const std::size_t tailLength = Ellipsis.size() + path.size() - separators[tail];
    for (std::size_t head = tail; head-- > 0;) {
      if (separators[head] + 1 + tailLength <= width)
        return join(head, tail);
    }
  }
  return join(0, count - 1);
}

}  // namespace

void EllipsisSubformat(std::u16string& result, const Placeholder& placeholder) {
  const auto* text = placeholder.Expect<std::u16string>();
  if (!text)
    return;
  const auto style = Details::ParseInt32(Details::TrimSpaces(placeholder.Style));
  SAFE_ASSERT(style.has_value());
  const std::int32_t signedWidth = style.value_or(0);

  const std::size_t width = std::abs(signedWidth);
  result += ShortenText(*text, width);
  if (const std::size_t column = std::min(width, MaxPaddedWidth);
      signedWidth < 0 && result.size() < column)
    result.resize(column, u' ');
}

void PathEllipsisSubformat(std::u16string& result, const Placeholder& placeholder) {
  const auto* path = placeholder.Expect<std::u16string>();
  if (!path)
    return;
  const auto width = Common::ParseUnsigned(Details::TrimSpaces(placeholder.Style));
  SAFE_ASSERT(width.has_value());
  result += ShortenPath(*path, width.value_or(path->size()));
}

}  // namespace TextFormat
