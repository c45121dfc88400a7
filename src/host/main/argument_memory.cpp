#include "host/main/argument_memory.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "files/file/native_name.h"

namespace Host {
namespace {

/// Each byte of `typed` that `shown` does not have at the same distance from its start or its end.
void Overwrite(char* typed, std::string_view shown) {
  const std::size_t size = std::strlen(typed);
  const std::string_view original(typed, size);
  const std::size_t same =
      static_cast<std::size_t>(std::ranges::mismatch(original, shown).in1 - original.begin());
  std::size_t sameEnd = 0;
  while (sameEnd < size - same && sameEnd < shown.size() - same &&
         original[size - 1 - sameEnd] == shown[shown.size() - 1 - sameEnd])
    ++sameEnd;
  std::fill(typed + same, typed + size - sameEnd, '*');
}

}  // namespace

void OverwriteSecrets(std::span<char* const> arguments, std::span<const std::u16string> shown) {
  for (std::size_t index = 0; index < arguments.size() && index < shown.size(); ++index) {
    char* const typed = arguments[index];
    // Compared as bytes: a comparison of char16_t texts goes unit by unit, and an argument may
    // hold a hundred kilobytes.
    const std::u16string decoded = FromNativeName(typed);
    if (decoded.size() == shown[index].size() &&
        std::memcmp(decoded.data(), shown[index].data(), decoded.size() * sizeof(char16_t)) == 0)
      continue;
    // A text that has no native form is hidden whole.
    const std::optional<std::string> native = ToNativeName(shown[index]);
    Overwrite(typed, native.value_or(""));
  }
}

}  // namespace Host
