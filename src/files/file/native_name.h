// File names between UTF-16 and the bytes of the file system, which are in the default code page.
//
// A byte that the code page cannot decode travels as the private-use unit U+F800 + byte, so every
// name that was read from the file system goes back unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Empty when the name cannot be encoded, or holds a NUL, at which the system would cut it.
std::optional<std::string> ToNativeName(std::u16string_view name);

std::u16string FromNativeName(std::string_view name);
