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
#include "framework/utils/unplaced_words.h"

// Keeps the passwords of a command line out of whatever is shown, traced or kept. What is shown of
// a line is written from where the parser places each word as it takes it (WordPlacer, held by the
// parser's LinePlacing, by the rules of Place), never from how a word is spelt. The parser keeps
// that placing with the command that it builds, and the log, the trace, the process list, the
// console's history and every message that quotes a value write from it; before the command is
// known, as in the process list at the start, the line is placed by the same rules, every option
// read as a list.
//
// What the placing keeps back of the values, and the secrets that the line gives its own options,
// go into the command's tree too (LinePlacing::KeepShownLine). The run of the command takes them
// out as the line that every text of that run is shown by (TakeShownLine, Common::ShownLine):
// each run holds its own, so no text is shown by the line of another run, before, after, nested
// in or around it.

namespace CommandLine {

/// A name under which the command set declares an option that holds a secret, and how many values
/// its declarations take up to the password: a user and then a password, or the password alone.
struct DeclaredSecret {
  std::string_view Name;
  std::size_t ValuesUpToPassword;
};

/// The names under which the command set declares its options that hold secrets: each option of
/// the kind is declared under one of them (SecretOptionName), which holds its kind to the number of
/// values here, so the list is the declarations'. "credentials" is declared as a user and a
/// password, and in some commands as the password alone: the line awaits the most.
inline constexpr DeclaredSecret SecretOptionNames[] = {{"password", 1},
                                                       {"credentials", 2},
                                                       {"new_password", 1},
                                                       {"recovery_password", 1},
                                                       {"vmconnection_credentials", 2}};

/// The name of an option that holds a secret, checked against SecretOptionNames as it is compiled:
/// where `Values` is not 0, the list gives the name as many values up to its password as the
/// declaring option takes, which are those that the line awaits after it.
template <std::size_t Values = 0>
struct SecretOptionName {
  consteval SecretOptionName(const char* name) : Name(name) {
    bool declared = false;
    for (const DeclaredSecret& secret : SecretOptionNames)
      declared =
          declared || (secret.Name == Name && (Values == 0 || secret.ValuesUpToPassword == Values));
    if (!declared)
      throw "an option that holds a secret is named in SecretOptionNames, with its values";
  }

  std::string_view Name;
};

/// For a line whose leading words are all the command's words.
inline constexpr std::size_t AllWords = static_cast<std::size_t>(-1);

/// Whether the command takes an option of this name, in any letter case. The value of one that it
/// does not take counts as a secret, since it may be that of a mistyped "--pasword"; its name is
/// shown. Empty when every name counts as taken.
using OptionNameCheck = std::function<bool(std::u16string_view name)>;

/// A value that an option took, as every text shows it: without what follows a dash of any width
/// (FindAfterDash) and then a secret's name or any name and a '=' or a ':' of any width
/// ("cmd --password*", "docs--pw=*", "x\u2014password=*"), nor the password of an address in it.
std::u16string MaskValue(std::u16string_view value);

/// Where the reader places a word of a line, as far as what shows of it tells (WordPlacer::Place).
/// A word that shows shows its first PlacedWord::Kept units: one of the command's words, and the
/// first word past them, whole; an option's name as typed, and its value as MaskValue shows it; a
/// value of its own up to its first '=' ("--loc /srv/a=*"), and one before any option up to its
/// first ':' too ("password:*"); in a value of an option that reads a list, up to what follows a
/// member that may name a secret's option (MayNameSecret), its '=' or ':' ("/a,PASSWORD:*"), or
/// else the members after it ("/a,new_password,*"); of a word written as an option that no reader
/// reads as one, what leads its name and the name's Latin letters, digits and '_' ("x*").
enum class Place {
  Shown,
  /// An option that holds a secret, or that the command does not take: its name, then '*' where
  /// a value follows it in the same word.
  SecretOption,
  /// A secret's value, or a word after one that no option places, as the first past the command's
  /// words or one written as an option that no reader reads as one: '*'.
  Hidden,
  /// A further word that no option takes, after an option's first value, a member that may name a
  /// secret's option or a word before any option, up to the next option: '*'.
  Further,
};

/// What the options' reader makes of a word, as the placing tells it.
enum class Taken {
  Plain,
  /// A secret's value, though it look like an option ("--password -Qz8", "--password x--pw").
  SecretValue,
  /// An option whose values are a secret's: by its declared name, as the command does not take
  /// it, or as it stands where a secret's value may ("x--pasword --s3cr3t").
  SecretOption,
};

/// A word as the reader placed it: it shows its first `Kept` units, and then '*' where `Masked`;
/// `As` is what the options' reader makes of it, which it reads rather than tells again.
struct PlacedWord {
  Place Where;
  std::size_t Kept;
  bool Masked;
  Taken As = Taken::Plain;
};

/// Places the words of one line, one after the other, as the command's reader does.
class WordPlacer {
public:
  /// Where a secret's value is still to come, a word written as an option is that value unless
  /// `isTaken` takes its name: "--password --s3cr3t" is rather a password than an option,
  /// "--password --arc=x" an option given too soon.
  /// `commandWords` of the leading words, if any, are the command's; a further one is placed by
  /// no option. `takesFurther` knows the options that read lists, where it is not empty.
  explicit WordPlacer(OptionNameCheck isTaken = {}, std::size_t commandWords = 0,
                      OptionNameCheck takesFurther = {})
    : IsTaken(std::move(isTaken)),
      TakesFurther(std::move(takesFurther)),
      CommandWords(commandWords),
      InCommand(commandWords > 0) {}

  /// Places the next word, and tells what the options' reader makes of it (PlacedWord::As).
  PlacedWord Place(std::u16string_view token);

  /// The words of a file of parameters follow: one before any option of the file is no value of
  /// the option before the file's, but stands before any option, unless a secret awaits it.
  void StartFile();
  /// Whether the word placed last is a value of an option that reads a list, or of any option
  /// where the command is not known, so that a member of it may name a secret's option.
  bool InList() const { return FurtherTaken || !TakesFurther; }

private:
  PlacedWord PlaceWord(std::u16string_view token);
  /// Where a member of a value of an option that reads a list, `placed` from `start` of its word,
  /// may name a secret's option: what shows of it (FindAfterSecretName), and the words after
  /// it are kept back, up to the next option.
  PlacedWord HideAfterSecretName(PlacedWord placed, std::size_t start, std::u16string_view value);
  /// Hides the words up to the next option: the first `awaited` of them even where they are
  /// written as options, and as a secret's values where `bySecret` (AwaitingSecret).
  void HideValues(std::size_t awaited, bool bySecret);
  /// Hides the words up to the next option as further words, which no option takes.
  void HideFurther();

  const OptionNameCheck IsTaken;
  const OptionNameCheck TakesFurther;
  std::size_t CommandWords;
  bool InCommand;
  /// Whether the words up to the next option are hidden, and whether only as further words.
  bool Hiding = false;
  bool FurtherOnly = false;
  /// Words written as options that are taken as a secret's values where they stand.
  std::size_t AwaitedValues = 0;
  /// Whether the words hidden are awaited by a secret's declared name or an option written wrong,
  /// not only by an option that the command does not take.
  bool AwaitingSecret = false;
  bool AfterOption = false;
  /// Whether the next word that is no option is the first value of the option before it.
  bool AwaitsValue = false;
  /// Whether the further words, up to the next option, are values that the option takes.
  bool FurtherTaken = false;
  /// Whether the values of the option that the reader takes the words after as values of are a
  /// secret's, and whether by its declared name. None is before the first option of a file.
  bool ReadsSecret = false;
  bool ReadsDeclared = false;
};

/// The word as it is shown where it was placed. This is what every text shown of a line is made of.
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

  /// Makes room for the line shown of these words at once: a line of some MiB is written once into
  /// its room, not grown by doubling.
  void Reserve(std::span<const std::u16string> tokens);
  /// Places the next word, and where it is one of the line's own, not of a file of parameters,
  /// writes what shows of it into the line.
  PlacedWord Place(std::u16string_view token, bool ofLine);
  /// Places a word that stands for a file of parameters as an option's name and value, and writes
  /// it into the line where it is one of the line's own. No value follows it.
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
  void Write(std::u16string_view token, PlacedWord placed);

  WordPlacer Placer;
  std::u16string Text;
  std::vector<std::u16string> KeptBack;
  std::vector<std::u16string> Secrets;
  Por::Array Words;
  std::size_t WordCount = 0;
  bool Started = false;
};

/// What shows of each of the `members` of a value `written` that shows as `shown`: as typed within
/// the part that shows, cut with '*' where a member reaches past it, '*' after it; where `shown`
/// is not a part of `written` as typed, as MaskValue shows each.
std::vector<std::u16string> ShowMembers(std::u16string_view written, std::u16string_view shown,
                                        std::span<const std::u16string> members);

/// A list's value that no placing saw, as a variable gives it ("/etc,new_password,pw"), as it
/// shows: as MaskValue shows it, and after a member that may name a secret's option, what follows
/// that member's '=' or ':', or else the members after it, as '*' ("/etc,new_password,*").
std::u16string ShowListText(std::u16string_view text);

/// What shows of a value, the part of its word from `start`, where it was placed: none where it
/// shows as typed, so that a long value is not copied.
std::optional<std::u16string> ShowPlacedValue(std::u16string_view token, PlacedWord placed,
                                              std::size_t start);

/// The same, as a refusal shows a word that it names: each character that shows nothing written as
/// its code point ("<U+200F>--password=*"), so that the word is not taken for another.
std::u16string ShowRefused(std::u16string_view token, PlacedWord placed);

/// The name of a word that begins with "-" but is no option as written ("--pass\u200Bword=pw"), as
/// its refusal shows it: after its dashes, before its first '=', in lower case, as an unplaced word
/// shows it ("pass*").
std::u16string ShowRefusedOptionName(std::u16string_view token);

/// Each argument of a line that no parser has read yet as it is shown (ShowPlaced), as the process
/// list shows it at the start: placed as LinePlacing places it, with what `isTaken`,
/// `commandWords` and `takesFurther` tell of the command, where anything. One for each argument: a
/// secret that was empty stays empty. Once the line is parsed, its words show as the parser placed
/// them (ShowLineWords).
std::vector<std::u16string> MaskEachArgument(std::span<const std::u16string> tokens,
                                             const OptionNameCheck& isTaken = {},
                                             std::size_t commandWords = AllWords,
                                             const OptionNameCheck& takesFurther = {});

/// Each of the line's `typed` words as the parser placed it into `command`
/// (CommandTree::ShownWords): one for each word.
std::vector<std::u16string> ShowLineWords(std::span<const std::u16string> typed,
                                          const Por::Unit& command);

/// The arguments as they are shown, as one line, without the empty secrets: as the parser's
/// placing writes it (LinePlacing), of a line that no parser reads.
std::u16string RenderRawCommand(std::span<const std::u16string> tokens,
                                const OptionNameCheck& isTaken = {},
                                std::size_t commandWords = AllWords,
                                const OptionNameCheck& takesFurther = {});

/// Takes out of the tree what its line keeps back (LinePlacing::KeepShownLine), as the line that
/// its run shows every text by; an empty one for a tree that no parser made.
Common::ShownLine TakeShownLine(Por::Unit& command);

}  // namespace CommandLine
