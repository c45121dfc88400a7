#pragma once

#include <cstddef>
#include <string_view>

namespace Common {

/// Where `unit` first stands in `text` from `from` on, as std::u16string_view::find says, but
/// looked for eight units at a time: arguments and values of a hundred kilobytes are searched so.
std::size_t FindUnit(std::u16string_view text, char16_t unit, std::size_t from = 0);

}  // namespace Common
