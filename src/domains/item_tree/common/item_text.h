// Names inside the text of an item. Each follows a '#', and is escaped by doubling every character
// from its first '#', '{' or '}' on.

#pragma once

#include <string>
#include <string_view>

namespace Gtob::Gxt {

/// From the first special character on, reduces each pair of equal characters to one.
void UnescapeItemText(std::string& text);

/// The position of the '#' before the escaped name, or npos.
std::size_t FindEscapedItemText(std::string_view text, std::string_view name);

}  // namespace Gtob::Gxt
