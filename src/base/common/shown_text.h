#pragma once

#include <string>
#include <string_view>
#include <vector>

// What a user sees of a text that the program writes: an error, a notice, a line of its output.

namespace Common {

/// Sets what the line being run keeps back of its words, such as the word after "x--pasword",
/// which the reader takes as a value of the option before it: every text shown keeps it back too,
/// as the trace and the log do. Empty texts are dropped. May be called on any thread.
void SetKeptBackTexts(std::vector<std::u16string> texts);
std::vector<std::u16string> GetKeptBackTexts();

/// Sets the secrets that the line being run gives as values of its own: the password of each
/// address, and the password that a secret's option takes. An error or a notice keeps them back
/// wherever it sets one off on both sides by a mark that is neither a blank nor part of a word
/// (MaskShownMessage): quotes or brackets of any kind, the ':' and '@' about an address's password,
/// the ',' of a list, since a service may quote an address whose password holds what no mask can
/// tell the end of ("ftp://al:s3 cr3t@nas"). A word of its prose that happens to be spelt as a
/// password is shown ("The password is wrong." for the password "wrong"), and so is every line of
/// output, where such a name is data. May be called on any thread.
void SetLineSecrets(std::vector<std::u16string> secrets);

/// The text as it is shown: the password of each address that it quotes masked
/// (MaskQuotedAddresses), and each text kept back written as '*' wherever it stands as a word of
/// its own, not inside a longer run of letters and digits of any script: a value quoted in a
/// refusal such as "The path 'pw' of parameter 'include' is not absolute." is one.
std::u16string MaskShownText(std::u16string_view text);

/// An error, a warning or a notice as it is shown: as MaskShownText shows it, and without the
/// line's secrets (SetLineSecrets).
std::u16string MaskShownMessage(std::u16string_view text);

}  // namespace Common
