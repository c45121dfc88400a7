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

/// The text as it is shown: the password of each address that it quotes masked
/// (MaskQuotedAddresses), and each text kept back written as '*' wherever it stands as a word of
/// its own, not inside a longer run of letters and digits: a value quoted in a refusal such as
/// "The path 'pw' of parameter 'include' is not absolute." is one.
std::u16string MaskShownText(std::u16string_view text);

}  // namespace Common
