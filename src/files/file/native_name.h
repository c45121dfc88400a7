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

/// A text that a document of its own rule gives as UTF-8, such as an XML file, carried as
/// FromNativeName carries the same bytes in a UTF-8 locale: a text that holds a character that
/// stands for a byte (U+F880-U+F8FF) is carried as its bytes, each one beyond ASCII escaped, so
/// that the character stays itself rather than become that byte. Any other text is kept as it is.
std::u16string FromUtf8Text(std::u16string text);
