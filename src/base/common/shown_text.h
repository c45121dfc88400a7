#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <unicode/umachine.h>

// What a user sees of a text that the program writes: an error, a notice, a line of its output.

namespace Common {

/// Whether a character runs a word on: a letter or a digit of any script, a mark that combines
/// with the character before it, or a joining stroke such as '_'.
bool RunsOnWord(UChar32 point);

/// What one command line keeps back in every text that its run shows, as the parser placed that
/// line: each run holds its own, and hands it to whatever shows a text of that run, so that a text
/// is shown by its own line, never by the line of another run, before or after it, nested in it or
/// around it. One made empty keeps back only the passwords of the addresses that a text quotes.
class ShownLine {
public:
  ShownLine() = default;
  /// `keptBack` is what the line keeps back of its further values, such as the word after
  /// "x--pasword", which the reader takes as a value of the option before it: every text shown
  /// keeps it back too, as the trace and the log do. `secrets` are the secrets that the line gives
  /// as values of its own: the password of each address, and the password that a secret's option
  /// takes. Empty texts are dropped. `shownReads`, [read, shown, ...], tells how the line shows
  /// each value that it read otherwise than typed, by the text read: "x--password\"pw\"" of a file,
  /// read as "x--passwordpw", shows as "x--password*".
  ShownLine(std::vector<std::u16string> keptBack, std::vector<std::u16string> secrets,
            std::vector<std::u16string> shownReads = {});

  /// The text as it is shown: the password of each address that it quotes masked
  /// (MaskQuotedAddresses), and each text kept back written as '*' wherever it stands as a word of
  /// its own, not inside a longer run of letters and digits of any script: a value quoted in a
  /// refusal such as "The path 'pw' of parameter 'include' is not absolute." is one.
  ///
  /// A text kept back is found in every spelling that a service may give it back in: in another
  /// letter case, in another canonically equivalent form ("é" whole or as "e" and a combining
  /// accent), percent-encoded or decoded in any part, and with '\' for '/' (FoldedText). What a
  /// service alters past that, a text cut short or spelt otherwise, is not found.
  std::u16string ShowText(std::u16string_view text) const;

  /// The text with each of the line's secrets written as '*' where ShowMessage writes it so, and
  /// nothing else changed: for a request, which may carry what a service answered, as a copy of an
  /// archive carries the description that the service gave the archive.
  std::u16string KeepSecretsBack(std::u16string_view text) const;

  /// An error, a warning or a notice as it is shown: as ShowText shows it, and without the line's
  /// secrets wherever it sets one off on both sides by a mark that is neither a blank nor part of
  /// a word: quotes or brackets of any kind, the ':' and '@' about an address's password, the ','
  /// of a list, since a service may quote an address whose password holds what no mask can tell
  /// the end of ("ftp://al:s3 cr3t@nas"), and where it follows a '=' ("pass=s3 cr3t and"). A word
  /// of its prose that happens to be spelt as a password is shown ("The password is wrong." for the
  /// password "wrong"), and so is every line of output, where such a name is data. A secret is
  /// found in the spellings in which ShowText finds a text kept back, so also as a service reads
  /// an address's password that the line wrote percent-encoded.
  std::u16string ShowMessage(std::u16string_view text) const;

  /// A text that a service answered as data, a row's cell or a record's comment: a service may
  /// quote in it what the line gave it, so it is shown as ShowMessage shows a message of prose,
  /// each secret kept back where a mark sets it off inside the text. A text that is spelt as a
  /// secret whole is the service's data, such as an archive's name, and shows as it is. Of a line
  /// that keeps back nothing, the text as it is.
  std::u16string ShowAnswered(std::u16string_view text) const;

  /// What the line keeps back of its further values, for a trace of what carries them, which
  /// keeps them back wherever they stand.
  std::span<const std::u16string> GetKeptBack() const { return KeptBack; }
  std::span<const std::u16string> GetSecrets() const { return Secrets; }
  /// How the line shows a value that it read as `read` otherwise than typed, for a trace of what
  /// carries the value as read; none where it shows as read.
  const std::u16string* FindShownRead(const std::u16string& read) const;
  /// Whether it keeps back anything but the passwords of addresses.
  bool KeepsBackAny() const { return !KeptBack.empty() || !Secrets.empty(); }

  /// A text searched for, folded, and whether a letter or a digit begins and ends it.
  struct Sought {
    std::u16string Folded;
    bool WordFirst = false;
    bool WordLast = false;
  };

private:
  std::vector<std::u16string> KeptBack;
  std::vector<std::u16string> Secrets;
  std::unordered_map<std::u16string, std::u16string> ShownReads;
  std::vector<Sought> SoughtKeptBack;
  std::vector<Sought> SoughtSecrets;
};

}  // namespace Common
