#include "host/main/argument_memory.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "files/file/native_name.h"

namespace Host {
namespace {

/// The typed text with '*' over each byte that `shown` does not have at the same distance from its
/// start or its end: a text as long as the typed one at most.
std::string StarOver(std::string_view typed, std::string_view shown) {
  std::string text(typed);
  const std::size_t same =
      static_cast<std::size_t>(std::ranges::mismatch(typed, shown).in1 - typed.begin());
  std::size_t sameEnd = 0;
  while (sameEnd < typed.size() - same && sameEnd < shown.size() - same &&
         typed[typed.size() - 1 - sameEnd] == shown[shown.size() - 1 - sameEnd])
    ++sameEnd;
  std::fill(text.begin() + static_cast<std::ptrdiff_t>(same),
            text.end() - static_cast<std::ptrdiff_t>(sameEnd), '*');
  return text;
}

/// The argument as it is to be shown, in its native form.
std::string ShownForm(const std::string& typed, const std::u16string& shown) {
  // Compared as bytes: a comparison of char16_t texts goes unit by unit, and an argument may
  // hold a hundred kilobytes.
  const std::u16string decoded = FromNativeName(typed.c_str());
  if (decoded.size() == shown.size() &&
      std::memcmp(decoded.data(), shown.data(), decoded.size() * sizeof(char16_t)) == 0)
    return typed;
  // A text that has no native form is hidden whole.
  const std::optional<std::string> native = ToNativeName(shown);
  if (!native)
    return std::string(std::min<std::size_t>(typed.size(), 1), '*');
  return native->size() <= typed.size() ? *native : StarOver(typed, *native);
}

}  // namespace

ArgumentMemory::ArgumentMemory(char* program, std::span<char* const> arguments)
  : Arguments(arguments) {
  Typed.reserve(arguments.size());
  ProgramEnd = program ? program + std::strlen(program) : nullptr;
  char* next = program ? ProgramEnd + 1 : nullptr;
  for (char* const argument : arguments) {
    Typed.emplace_back(argument);
    next = next == argument ? argument + Typed.back().size() + 1 : nullptr;
  }
  End = next;
}

void ArgumentMemory::Show(std::span<const std::u16string> shown) {
  std::vector<std::string> texts;
  bool changed = false;
  for (std::size_t index = 0; index < Typed.size(); ++index) {
    texts.push_back(index < shown.size() ? ShownForm(Typed[index], shown[index]) : Typed[index]);
    changed = changed || texts.back() != Typed[index];
  }
  // What an earlier call wrote over is written back where it now shows as typed.
  if (!std::exchange(WrittenOver, changed) && !changed)
    return;
  if (!End) {
    // Each where it lies, ended where it is shorter.
    for (std::size_t index = 0; index < Typed.size(); ++index) {
      std::memset(Arguments[index], 0, Typed[index].size());
      std::memcpy(Arguments[index], texts[index].data(), texts[index].size());
    }
    return;
  }
  // One line after the program's name: the process list reads a line whose last byte is no NUL
  // up to its first NUL, and so shows nothing of the room after it.
  char* at = ProgramEnd;
  for (const std::string& text : texts) {
    *at++ = ' ';
    at = std::ranges::copy(text, at).out;
  }
  std::fill(at, End, '\0');
  if (at + 1 < End)
    *(End - 1) = ' ';
}

}  // namespace Host
