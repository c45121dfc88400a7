/*
 * Expands a message pattern in one pass from left to right. FormatMessageWithArgs copies plain
 * text and hands each opening brace to FormatPlaceholder, which returns how much of the pattern it
 * used. That keeps a stack of open placeholders, collects their parts, and on each closing brace
 * lets the innermost one call the subformat for its keyword. A nested result becomes part of the
 * enclosing placeholder, and the outermost goes to the message.
 */
#include "base/text_format/message_format.h"

#include <algorithm>
#include <vector>

#include "base/common/number_text.h"
#include "base/common/safe_assert.h"
#include "base/text_format/choice_style.h"
#include "base/text_format/number_text.h"
#include "base/text_format/subformats/subformat.h"

namespace TextFormat {
namespace {

struct KeywordSubformat {
  std::u16string_view Keyword;
  Subformat* Format;
};

constexpr KeywordSubformat Registry[] = {
    {u"number", NumberSubformat},
    {u"date", DateSubformat},
    {u"time", TimeSubformat},
    {u"date_time", DateTimeSubformat},
    {u"choice", ChoiceSubformat},
    {u"concord", ConcordSubformat},
    {u"size", SizeSubformat},
    {u"ellipsis", EllipsisSubformat},
    {u"path_ellipsis", PathEllipsisSubformat},
    {u"error", ErrorSubformat},
    {u"time_span", TimeSpanSubformat},
};

/// A placeholder whose closing brace is still to come.
class OpenPlaceholder {
public:
  void Append(std::u16string_view text) { Parts[Current] += text; }

  /// A comma in the last part is dropped.
  void NextPart() { Current = std::min<std::size_t>(Current + 1, Extra); }

  // The index is checked before the keyword, so a bad index gives its fallback whatever the
  // keyword is. Parts that the pattern left out are passed as empty texts.
  void Complete(std::u16string& result, std::span<const Formattable> arguments) const {
    const auto index = Common::ParseUnsigned(Parts[Index]);
    if (!index || *index >= arguments.size()) {
      SAFE_ASSERT(false);
      result += u'{' + Parts[Index] + u'}';
      return;
    }
    Subformat* const format = FindSubformat();
    SAFE_ASSERT(format != nullptr);
    if (format)
      format(result, {arguments[*index], Parts[Style], Parts[Extra]});
  }

private:
  // In the order in which the parts are written, since NextPart steps through them by adding one.
  enum Part { Index, Keyword, Style, Extra, PartCount };

  Subformat* FindSubformat() const {
    // No comma was met. "{0,}" does not come here: its empty keyword is looked up and not found.
    if (Current == Index)
      return SimpleSubformat;
    const auto found = std::ranges::find(Registry, Details::TrimSpaces(Parts[Keyword]),
                                         &KeywordSubformat::Keyword);
    return found == std::end(Registry) ? nullptr : found->Format;
  }

  std::array<std::u16string, PartCount> Parts;
  std::size_t Current = Index;
};

/// Appends the placeholder that `pattern` starts with, and returns its length in the pattern.
/// Nesting is kept on the heap: patterns come from catalog files.
std::size_t FormatPlaceholder(std::u16string& result, std::u16string_view pattern,
                              std::span<const Formattable> arguments) {
  // The first entry stands for the brace at position 0, which is why the loop starts at 1.
  std::vector<OpenPlaceholder> open(1);
  bool literal = false;
  for (std::size_t position = 1; position < pattern.size(); ++position) {
    const char16_t unit = pattern[position];
    // Switched before the test below, so commas and braces after an opening mark are plain text
    // until the closing one.
    if (unit == QuoteMark)
      literal = !literal;

    if (literal || (unit != u'{' && unit != u',' && unit != u'}')) {
      open.back().Append({&unit, 1});  // Quote marks too: the subformat needs them in its style.
    } else if (unit == u'{') {
      open.emplace_back();
    } else if (unit == u',') {
      open.back().NextPart();
    } else if (open.size() > 1) {
      std::u16string nested;
      open.back().Complete(nested, arguments);
      open.pop_back();
      // Added as a whole, so commas and braces in the nested result do not split the outer
      // placeholder. If the inner {0} of "{0, choice, 0#no|0<{0}}" gives 5, the style becomes "
      // 0#no|0<5".
      open.back().Append(nested);
    } else {
      open.back().Complete(result, arguments);
      return position + 1;
    }
  }
  SAFE_ASSERT(false);
  // The text ended inside a placeholder: all of it is copied as written, nested results are
  // dropped, and the returned length ends the caller's loop.
  result += pattern;
  return pattern.size();
}

}  // namespace

std::u16string FormatMessageWithArgs(std::u16string_view pattern,
                                     std::span<const Formattable> arguments) {
  std::u16string result;
  bool literal = false;
  while (!pattern.empty()) {
    const char16_t unit = pattern.front();
    if (unit == u'{' && !literal) {
      // The length is at least 1, so the loop always moves on.
      pattern.remove_prefix(FormatPlaceholder(result, pattern, arguments));
      continue;
    }
    // Outside placeholders the marks have done their work here and are left out of the message.
    if (unit == QuoteMark)
      literal = !literal;
    else
      result += unit;
    pattern.remove_prefix(1);
  }
  return result;
}

}  // namespace TextFormat
