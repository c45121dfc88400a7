#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/common/guid.h"
#include "base/common/messages.h"
#include "base/common/shown_value.h"

namespace Common {

/// Replaces each "{N}" by argument N. Any other brace is plain text, and inserted text is never
/// scanned. From the first index that has no argument on, the pattern is left as it is.
std::u16string SubstitutePlaceholders(std::u16string_view pattern,
                                      std::span<const std::u16string> arguments);
std::string SubstitutePlaceholdersNarrow(std::string_view pattern,
                                         std::span<const std::string> arguments);

namespace Detail {

std::u16string ArgumentText(std::u16string_view text);
std::u16string ArgumentText(const char16_t* text);
std::u16string ArgumentText(std::string_view utf8);
std::u16string ArgumentText(const char* utf8);
std::u16string ArgumentText(MessageId message);
std::u16string ArgumentText(const Guid& guid);
std::u16string ArgumentText(std::int64_t number);
std::u16string ArgumentText(std::uint64_t number);
inline std::u16string ArgumentText(const ShownValue& value) {
  return value.GetText();
}
/// An option's value as typed is for the request: a message quotes what the line shows of it.
void ArgumentText(const TypedText&) = delete;

template <std::integral Integer>
std::u16string ArgumentText(Integer number) {
  using Widest = std::conditional_t<std::is_signed_v<Integer>, std::int64_t, std::uint64_t>;
  return ArgumentText(Widest{number});
}

// These would silently print as numbers.
void ArgumentText(bool) = delete;
void ArgumentText(char) = delete;
void ArgumentText(char16_t) = delete;

/// What Format takes: a value as typed, a bool or a single character is not.
template <class Argument>
concept FormatArgument = requires(const Argument& argument) {
  ArgumentText(argument);
};

}  // namespace Detail

/// Fills the "{N}" placeholders of a text. An argument is a UTF-16 or UTF-8 text (a null pointer
/// is the empty text), a value as the line shows it (ShownValue; never a TypedText), a message, a
/// GUID, or an integer, which is written as plain digits.
/// For placeholders with a keyword, such as "{0, size}", see base/text_format/message_format.h.
template <Detail::FormatArgument... Arguments>
std::u16string Format(std::u16string_view pattern, const Arguments&... arguments) {
  const std::array<std::u16string, sizeof...(Arguments)> texts{Detail::ArgumentText(arguments)...};
  return SubstitutePlaceholders(pattern, texts);
}

/// The same for a message. A `Msg::` argument finds this function from any namespace.
template <Detail::FormatArgument... Arguments>
std::u16string Format(MessageId pattern, const Arguments&... arguments) {
  return Format(Messages::GetText(pattern), arguments...);
}

}  // namespace Common
