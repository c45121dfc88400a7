#pragma once

#include <cstddef>
#include <string_view>

// How many columns of a terminal a text takes, whatever the locale: two for a wide East Asian
// character or an emoji, none for a combining mark. The text holds no control characters.

namespace Common {

std::size_t GetDisplayWidth(std::u16string_view text);

}  // namespace Common
