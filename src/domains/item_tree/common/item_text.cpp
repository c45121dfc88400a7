#include "domains/item_tree/common/item_text.h"

#include <algorithm>

namespace Gtob::Gxt {

namespace {

constexpr std::string_view SpecialCharacters = "#{}";

}  // namespace

void UnescapeItemText(std::string& text) {
  for (std::size_t i = text.find_first_of(SpecialCharacters); i < text.size(); ++i) {
    if (i + 1 < text.size() && text[i] == text[i + 1])
      text.erase(i, 1);
  }
}

std::size_t FindEscapedItemText(std::string_view text, std::string_view name) {
  const std::size_t plain = std::min(name.find_first_of(SpecialCharacters), name.size());
  std::string escaped = "#";
  escaped += name.substr(0, plain);
  for (const char character : name.substr(plain))
    escaped.append(2, character);
  return text.find(escaped);
}

}  // namespace Gtob::Gxt
