// File names between UTF-16 and the bytes of the file system, which are in the default code page.
//
// A byte that the code page cannot decode travels as the private-use unit U+F800 + byte, so every
// name that was read from the file system goes back unchanged.
//
// FromNativeName is also how every text that a user writes is decoded, whichever way it comes in:
// the program's arguments, the lines of a file of parameters or a batch, a line typed at the
// console, and the value of a %NAME%. Two different texts of bytes never decode to one, so a
// byte that is no UTF-8 is one value, the same one, everywhere, and names the same file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Empty when the name cannot be encoded, or holds a NUL, at which the system would cut it.
std::optional<std::string> ToNativeName(std::u16string_view name);

std::u16string FromNativeName(std::string_view name);
