// What a reference of the text form stands for.
#pragma once

#include <optional>
#include <string_view>

namespace Xml {

/// `name` is what stands between "&" and ";": one of the five predefined entities (lt, gt, amp,
/// quot, apos), or "#" and a decimal number, or "#x" and a hexadecimal one, of a code point up to
/// U+10FFFF. Every such code point is taken, U+0000 and a lone surrogate too, since our writer
/// writes those as references. Anything else, an upper-case "X" or a sign among them, stands for
/// nothing.
std::optional<char32_t> ResolveReference(std::string_view name);

}  // namespace Xml
