// The byte-level steps of decoding. Common::Uri offers the same for UTF-16 text.
#pragma once

#include <string>
#include <string_view>

namespace Common {

/// Resolves the "%xx" escapes; the result need not be UTF-8. A "%" among the last two bytes stays
/// as it is, and any other that lacks its two digits fails with UriCode::BadEscape.
std::string DecodeSymbols(std::string_view bytes);

/// Fails with UriCode::CannotConvert unless the bytes are well-formed UTF-8 without a NUL.
std::u16string Utf8ToUriText(std::string_view utf8);

}  // namespace Common
