#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "base/common/messages.h"
#include "base/text_format/formattable.h"

namespace TextFormat {

/// Fills a pattern whose placeholders are "{index[, keyword[, style[, extra]]]}".
///
///   {0}                          by the argument's kind; numbers and times as the locale has them
///   {0, number[, style]}         hex, simple, or integer with an ICU pattern as the extra part
///   {0, size[, unit]}            bytes, KB, MB, GB or TB
///   {0, date, style}             also time and date_time; short, medium, long or full
///   {0, time_span}               milliseconds as hours, minutes and seconds
///   {0, choice, 0#no|0<{0}}      the first case that holds for a number, or for a text's length
///   {0, concord, 0#day|1#days}   the case of a number's plural category
///   {0, ellipsis, width}         cuts after a word; a negative width also pads to that column
///   {0, path_ellipsis, width}    drops folders from the middle
///   {0, error}                   the dump of an error chain
///
/// A placeholder inside another is formatted first. Text between two U+F800 is literal.
/// Bad content never throws; it fails a safe assertion and leaves a fallback: "{index}" for an
/// index without an argument, nothing for an unknown keyword or an argument of the wrong kind, and
/// the text itself for a placeholder that is never closed.
std::u16string FormatMessageWithArgs(std::u16string_view pattern,
                                     std::span<const Formattable> arguments);

template <class... Arguments>
std::u16string FormatMessage(std::u16string_view pattern, const Arguments&... arguments) {
  const std::array<Formattable, sizeof...(Arguments)> values{ToFormattable(arguments)...};
  return FormatMessageWithArgs(pattern, values);
}

template <class... Arguments>
std::u16string FormatMessage(Common::MessageId pattern, const Arguments&... arguments) {
  return FormatMessage(Messages::GetText(pattern), arguments...);
}

}  // namespace TextFormat
