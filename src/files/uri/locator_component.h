// How a name stands as one component of an archive locator ("arl:/<location>/<machine>/<archive>"),
// as a service writes an archive's name into the archive's address and this side reads it back:
// one pair of functions, so that the writer and every reader agree on each character.
//
// The writer leaves every character as it is but these, each of which it writes as "%" and the two
// hexadecimal digits (capitals) of its one byte:
//  - "%", which begins an escape, so that no name written reads as another ("sys%74em" is written
//    "sys%2574em", and never reads as "system");
//  - "/" and "\", which separate components; "?" and "#", which end the locator's path; and ";",
//    which begins a component's parameters;
//  - the characters that no URI holds as they are: U+0000 to U+001F, U+007F, the double quote,
//    "<", ">", "[", "]", "^", "`", "{" and "}".
// So a blank, "|", letters and digits of any script, and every other character beyond ASCII stay
// as they are, and a name without these characters has the address that it had before any was
// escaped. A name that is empty, "." or "..", or holds U+0000 or half of a surrogate pair, has no
// address that reads as it: none is written.
//
// The reader takes the component as written, cuts it at its first ";" (what follows is its
// parameters, which name nothing), and decodes each "%" and two hexadecimal digits of either case,
// so that an escape of a character that needed none reads as that character. It reads nothing
// where an escape lacks its digits, or the bytes are no UTF-8, or give U+0000.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Common {

/// Whether the writer escapes this character (a code point, U+0000 to U+10FFFF).
bool IsEscapedInLocator(char32_t c);

/// The name as a component of a locator; nothing for a name that has no address, as above.
std::optional<std::u16string> WriteLocatorComponent(std::u16string_view name);

/// The name that the component, as written, reads as; nothing where it does not read.
std::optional<std::u16string> ReadLocatorComponent(std::u16string_view written);

}  // namespace Common
