#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/common/shown_text.h"
#include "data/por/unit.h"
#include "framework/host_api/command_syntax.h"
#include "framework/utils/secret_names.h"
#include "framework/utils/unplaced_words.h"

// Keeps the passwords of a command line out of whatever is shown, traced or kept. Every text shown
// of a line is written from where the parser placed each word (WordPlacer, by way of LinePlacing),
// never from how a word is spelt. What the placing keeps back of the values, and the line's own
// secrets, go into the command's tree (LinePlacing::KeepShownLine), out of which each run takes the
// line that its own texts are shown by (TakeShownLine, Common::ShownLine).

namespace CommandLine {

/// For a line whose leading words are all the command's words.
inline constexpr std::size_t AllWords = static_cast<std::size_t>(-1);

/// Whether the command takes an option of this name, in any letter case: the value of one that it
/// does not take is kept back, as it may be a mistyped "--pasword"'s. Empty where all are taken.
using OptionNameCheck = std::function<bool(std::u16string_view name)>;

/// A value as every text shows it: without what follows a dash of any width and a secret's name, or
/// any name and a '=' or ':' ("cmd --password*", "x\u2014pw=*"), nor an address's password.
std::u16string MaskValue(std::u16string_view value);

/// Where the reader placed a word: a hidden one shows as '*', and as nothing where it is empty.
enum class Place { Shown, Hidden };

/// What the options' reader makes of a word: a secret's value, though it look like an option
/// ("--password -Qz8"), or an option whose values are a secret's, by its declared name, as the
/// command does not take it, or as it stands where a secret's value may ("x--pasword --s3cr3t").
enum class Taken { Plain, SecretValue, SecretOption };

/// A word as placed: it shows its first `Kept` units, and then '*' where `Masked`. A hidden word
/// keeps none, and is masked where it is not empty.
struct PlacedWord {
  Place Where;
  std::size_t Kept;
  bool Masked;
  Taken As = Taken::Plain;
};

/// Places the words of one line, one after the other, as the options' reader takes them. What
/// shows of each:
/// - a word of the command, and the first word past them: the whole word;
/// - an option: its name, and its value as MaskValue shows it; one that holds a secret, or that
///   the command does not take, its name and '*' for a value in the word;
/// - a value in a word of its own: up to its first '=' ("--loc /srv/a=*"), and a word before any
///   option up to its first ':' too ("password:*");
/// - a value of an option that reads a list: up to the end of the first secret's name in a member
///   or a part of a path, and its '=', ':', ',' or blank ("/a,PASSWORD:*", "/a,new_password,*");
/// - a word written as an option that no reader reads as one: what leads its name, and the name's
///   Latin letters, digits and '_' ("x*").
/// Hidden, up to the next option: the values that a secret's option, an option not taken or such a
/// word awaits, even one written as an option of a name that the command does not take
/// ("--password --s3cr3t", but "--password --arc=x"); and the further words that no option takes,
/// after an option's first value, a member that may name a secret's option or a word before any
/// option.
class WordPlacer {
public:
  /// The first `commandWords` of the leading words are the command's. `isTaken` tells the options
  /// that the command takes, and `takesFurther` those that read lists, where not empty.
  explicit WordPlacer(OptionNameCheck isTaken = {}, std::size_t commandWords = 0,
                      OptionNameCheck takesFurther = {})
    : IsTaken(std::move(isTaken)),
      TakesFurther(std::move(takesFurther)),
      CommandWords(commandWords),
      InCommand(commandWords > 0) {}

  PlacedWord Place(std::u16string_view token);
  /// The words of a file of parameters follow: the first stands before any option, unless a secret
  /// awaits it.
  void StartFile();
  /// Whether a member of the word placed last may name a secret's option: it is a value of an
  /// option that reads a list, or of any option where the command is not known.
  bool InList() const { return Next == NextWord::List || !TakesFurther; }
  /// Whether the word placed last is a value of a list, as it was placed: also where a member that
  /// names a secret's option cut it, which hides the words after it. A member that a variable gives
  /// may name one there.
  bool PlacedInList() const { return CutList || InList(); }
  /// The words after the one placed last are further values after a secret's name, up to the next
  /// option, as where a member of its list names one.
  void HideFurther() {
    Next = NextWord::Further;
    Hides = Hiding::Further;
    CutList = true;
  }

private:
  /// What hides the words up to the next option.
  enum class Hiding { None, Values, SecretValues, Further };
  /// What the next word that is no option is, where nothing hides it.
  enum class NextWord { BeforeAnyOption, Value, List, Further };
  /// Whose values the reader takes the words after an option for: a secret's declared name takes
  /// even one written as an option.
  enum class Reading { Plain, Secret, Declared };

  PlacedWord HideAfterSecretName(PlacedWord placed, std::size_t start, std::u16string_view value);
  void HideValues(std::size_t awaited, bool bySecret);
  bool NotTaken(std::u16string_view name) const { return IsTaken && !IsTaken(name); }

  const OptionNameCheck IsTaken;
  const OptionNameCheck TakesFurther;
  std::size_t CommandWords;
  bool InCommand;
  Hiding Hides = Hiding::None;
  /// The hidden values that are so even where written as options.
  std::size_t AwaitedValues = 0;
  NextWord Next = NextWord::BeforeAnyOption;
  Reading Reads = Reading::Plain;
  /// Whether a member that names a secret's option cut the list's value placed last.
  bool CutList = false;
};

/// The word as it shows where it was placed: what every text shown of a line is made of.
std::u16string ShowPlaced(std::u16string_view token, PlacedWord placed);

/// What the parser places of one line, what shows of it, and what every text of its run keeps back:
/// the one record that the parser keeps with the command (CommandTree's RawCommand, ShownWords,
/// Shown, KeptBack and LineSecrets).
class LinePlacing {
public:
  /// Of the leading words that are no option, the first `commandWords` are the command's. What the
  /// command takes is told by `isTaken` and `takesFurther`, of the command's entry.
  LinePlacing(OptionNameCheck isTaken, std::size_t commandWords, OptionNameCheck takesFurther)
    : Placer(std::move(isTaken), commandWords, std::move(takesFurther)) {}

  /// Makes room at once for the line shown of these words, which may be some MiB.
  void Reserve(std::span<const std::u16string> tokens);
  /// Places the next word, and writes what shows of it where it is the line's own, not a file's.
  /// Where `form` reads variables, a value shows no more than it keeps back once they are in place.
  PlacedWord Place(std::u16string_view token, bool ofLine,
                   ArgumentForm form = ArgumentForm::CommandLine);
  /// The same for a word that names a file of parameters, which shows as a value; none follows it.
  PlacedWord NameFile(std::u16string_view token, bool ofLine);
  void StartFile() { Placer.StartFile(); }
  /// Keeps back what does not show of a value that an option took (`shown`, none where it shows
  /// as typed; `ownWord` where it is a word of its own), in each form in which a service may read
  /// it: as typed, as its option reads it (unquoted, variables in place, each member), as a path.
  void KeepBack(std::u16string_view value, const std::optional<std::u16string>& shown,
                ArgumentForm form, bool ownWord);
  /// Keeps the password of an address that names a file of parameters among the line's secrets.
  void KeepAddressPassword(std::u16string_view text);

  /// The line as it shows, without the secrets that were empty.
  std::u16string TakeText() { return std::move(Text); }
  /// Each word that shows otherwise than typed, by its index (ShownAt): none where all do.
  Por::Array TakeWords() { return std::move(Words); }
  /// Writes what the line keeps back, and the secrets that `options` give (each address's
  /// password, each secret option's password), into the tree, for TakeShownLine.
  void KeepShownLine(Por::Unit& command, const Por::Array& options);

private:
  PlacedWord Write(std::u16string_view token, PlacedWord placed, bool ofLine);

  WordPlacer Placer;
  std::u16string Text;
  std::vector<std::u16string> KeptBack;
  std::vector<std::u16string> Secrets;
  /// How each value read otherwise than typed shows: [read, shown, ...] (CommandTree::ShownReads).
  std::vector<std::u16string> ShownReads;
  Por::Array Words;
  std::size_t WordCount = 0;
  bool Started = false;
};

/// What shows of each of the `members` of a value `written` that shows as `shown`: as typed within
/// the part that shows, cut with '*' where a member reaches past it, '*' after it; where `shown`
/// is not a part of `written` as typed, as MaskValue shows each. A member that `form` reads
/// otherwise than typed shows what the part that shows reads as, and '*' after it.
std::vector<std::u16string> ShowMembers(std::u16string_view written, std::u16string_view shown,
                                        std::span<const std::u16string> members,
                                        ArgumentForm form = ArgumentForm::CommandLine);

/// A list's value that no placing saw, as a variable gives it, shown as a list's value is placed.
std::u16string ShowListText(std::u16string_view text);

/// What shows of a value, the part of its word from `start`: none where it shows as typed.
std::optional<std::u16string> ShowPlacedValue(std::u16string_view token, PlacedWord placed,
                                              std::size_t start);

/// The word as a refusal names it: each character that shows nothing as its code point
/// ("<U+200F>--password=*"), so that the word is not taken for another.
std::u16string ShowRefused(std::u16string_view token, PlacedWord placed);

/// The name of a word that begins with "-" but is no option as written, as its refusal names it:
/// after its dashes and before its '=', in lower case, as an unplaced word shows ("pass*").
std::u16string ShowRefusedOptionName(std::u16string_view token);

/// Each word of a line that no parser has read yet as it shows, a secret that was empty left
/// empty: as the process list shows them at the start.
std::vector<std::u16string> MaskEachArgument(std::span<const std::u16string> tokens,
                                             const OptionNameCheck& isTaken = {});

/// Each of the line's `typed` words as the parser placed it into `command`.
std::vector<std::u16string> ShowLineWords(std::span<const std::u16string> typed,
                                          const Por::Unit& command);

/// Takes out of the tree what its line keeps back (LinePlacing::KeepShownLine), as the line that
/// its run shows every text by; an empty one for a tree that no parser made.
Common::ShownLine TakeShownLine(Por::Unit& command);

}  // namespace CommandLine
