#pragma once

#include <string>
#include <string_view>

// Text is UTF-16 inside the program and UTF-8 at its edges. Both converters stop at a NUL.

namespace Common {

/// Never fails: an unpaired surrogate passes through in its three-byte form.
std::string Utf16ToUtf8(std::u16string_view text);

/// Replaces `out` with the converted text, and tells whether the input was well-formed. A byte that
/// starts no sequence becomes U+FFFD; an overlong form is decoded, but counts as malformed.
[[nodiscard]] bool Utf8ToUtf16(std::u16string& out, std::string_view text);
/// Whether the text, up to a NUL, is well-formed in the sense above. Converts nothing.
bool IsUtf8(std::string_view text);
/// The same for callers that take malformed text as it comes.
std::u16string Utf8ToUtf16(std::string_view text);

/// Each byte becomes the unit of the same value. For ASCII and Latin-1.
std::u16string Widen(std::string_view text);
/// Each unit is cut to its low byte. Only for text that is known to be ASCII or Latin-1.
std::string Narrow(std::u16string_view text);

/// Full case mapping in the default locale; the length may change. False leaves `text` as it was.
bool ToUpperInPlace(std::u16string& text);
bool ToLowerInPlace(std::u16string& text);
/// Full case folding, by which two texts that differ in letter case alone become one: `ΑΣ` and
/// `ας` both fold to `ασ`, `Straße` and `STRASSE` to `strasse`. False leaves `text` as it was.
[[nodiscard]] bool FoldCaseInPlace(std::u16string& text);

/// Empty when the variable is unset or not UTF-8.
std::u16string GetEnvironmentVariableUtf16(std::u16string_view name);

/// Decodes text, up to a NUL, in the console code page of the language that was current at the
/// first call. False, with `out` empty, when it cannot.
bool ConvertFromConsoleCodePage(std::u16string& out, std::string_view bytes);

}  // namespace Common
