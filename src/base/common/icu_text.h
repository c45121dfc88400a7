#pragma once

// Carries text to and from ICU. For source files only: it brings ICU's headers with it.

#include <string>
#include <string_view>

#include <unicode/unistr.h>

namespace Common {

inline icu::UnicodeString ToIcu(std::u16string_view text) {
  return {text.data(), static_cast<std::int32_t>(text.size())};
}

inline std::u16string FromIcu(const icu::UnicodeString& text) {
  if (text.isEmpty())
    return {};
  return {text.getBuffer(), static_cast<std::size_t>(text.length())};
}

}  // namespace Common
