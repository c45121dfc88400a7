// Turns text into the UTF-8 that stands for it in an XML document.
//
// Our reader collapses white space unless asked not to, so every space that it would drop is
// written as a character reference: whatever goes through EscapeText reads back unit for unit.
#pragma once

#include <string>
#include <string_view>

namespace Xml {

struct EscapeOptions {
  /// The text is an attribute value: '"' is escaped too, and CDATA is never chosen.
  bool Attribute = false;
  /// For output that only other programs read: U+FFFE and U+FFFF pass as they are, and an unpaired
  /// surrogate becomes U+FFFD. Otherwise all three are written as character references.
  bool Lenient = false;
};

/// Appends `text` to `out`. Character data of several lines becomes one CDATA section with CR LF
/// line ends, provided that CDATA can carry all of it.
void EscapeText(std::string& out, std::u16string_view text, EscapeOptions options = {});

/// The same for narrow text, of which each byte is the Latin-1 character of that value.
void EscapeLatin1Text(std::string& out, std::string_view text, EscapeOptions options = {});

/// Appends `text` as the inside of a comment: with CR LF line ends, and never with "--".
void EscapeComment(std::string& out, std::u16string_view text);

}  // namespace Xml
