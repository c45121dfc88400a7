#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/por/unit.h"
#include "framework/host_api/command_syntax.h"

// Keeps the passwords of a command line out of whatever is shown, traced or kept. A secret is the
// value of an option that the command set declares as one (SecretOptionNames), the password in an
// address such as "ftp://user:password@host", and whatever the reader cannot place.
//
// What is shown of a line is written from how the reader places its words, never from how they are
// spelt. The words of the command are shown as they are. An option that the command takes shows
// its name and, unless it is a secret, its value; one that it does not take shows its name alone
// ("--pasword=*"). A word that no option places (one that is no option as written, such as
// "\u200F--password=pw", or a word past the command's words) shows what leads it, the Latin
// letters, digits and '_' of the name after that, and a '=' after them, and no more
// ("<U+200F>--password=*", "x*" of "x--password=pw"), and every word after it up to the next
// option shows as '*'. A value shows all but where it is written as a name and a value of their
// own, for no option's value is: after a name of letters that leads it and that a '=', a ':' (other
// than that of "smb://", "C:\" or a port), a blank or what shows nothing parts from what follows
// ("password:pw", "password pw"), after a name written behind dashes inside it
// ("docs--password=pw"), and, in a word of its own, after its first '='. A word of its own that is
// a name alone ("new_password"), or a value that ends with a name written behind dashes, makes the
// words after it its values. Every text that may quote a value keeps back less (GetKeptBackParts).

namespace CommandLine {

/// The names under which the command set declares its options that hold secrets: each option of
/// the kind is declared under one of them (SecretOptionName), so the list is the declarations'.
inline constexpr std::string_view SecretOptionNames[] = {
    "password", "credentials", "new_password", "recovery_password", "vmconnection_credentials"};

/// The name of an option that holds a secret, checked against SecretOptionNames as it is compiled.
struct SecretOptionName {
  consteval SecretOptionName(const char* name) : Name(name) {
    bool declared = false;
    for (const std::string_view secret : SecretOptionNames)
      declared = declared || secret == Name;
    if (!declared)
      throw "an option that holds a secret is named in SecretOptionNames";
  }

  std::string_view Name;
};

/// Whether the name, in any letter case, is one of SecretOptionNames.
bool IsSecretOptionName(std::u16string_view name);

/// For a line whose leading words are all the command's words.
inline constexpr std::size_t AllWords = static_cast<std::size_t>(-1);

/// Whether the command takes an option of this name, in any letter case. The value of one that it
/// does not take counts as a secret, since it may be that of a mistyped "--pasword"; its name is
/// shown. Empty when every name counts as taken.
using OptionNameCheck = std::function<bool(std::u16string_view name)>;

/// One argument without its secret: "--password=*". The argument need not be well-formed.
std::u16string MaskArgument(std::u16string_view token);

/// An argument that is refused where it stands, as its refusal shows it: as MaskArgument shows it,
/// also without the value of a name that `isTaken` does not know, and with each character that
/// shows nothing written as its code point ("<U+200F>--password=*"), so that the word is not
/// taken for another.
std::u16string MaskRefusedArgument(std::u16string_view token, const OptionNameCheck& isTaken = {});

/// The name of a word that begins with "-" but is no option as written ("--pass\u200Bword=pw"), as
/// its refusal shows it: after its dashes, before its first '=', in lower case, and as
/// MaskRefusedArgument shows a word.
std::u16string MaskRefusedOptionName(std::u16string_view token);

/// Whether the argument is an option written behind something that is no "-": characters that
/// show nothing, of whatever kind (a mark of direction, a joiner, a byte order mark, a combining
/// mark, a filler), or a dash of any other kind ("\uFEFF--password=pw", "\u2014password=pw"),
/// then a letter. It is no option to the reader, and no command takes it, so its value counts as
/// a secret whatever its name, as does that of any option that the command does not take.
bool IsDisguisedOption(std::u16string_view token);

/// Whether a word that is no option, read where it would be a further value of the option before
/// it, is rather an option written wrong, that is never to be taken as that value: a disguised one,
/// or one that holds an option's name written behind dashes, with its value in the word after a
/// '=', a ':' or what shows nothing ("x--pasword=pw", "x\u2014pasword:pw"), or as the `next` word,
/// if any, that is no option ("x--pasword pw").
bool IsMisplacedOption(std::u16string_view token, const std::u16string* next);

/// What every text that may quote a word of a line keeps back of it: the parts that the log shows
/// as '*' after a '=' or a name written behind dashes ("/x--pasword=pw" keeps back "pw"), as the
/// word was written and, where they differ, as the option that takes it as a value reads it, the
/// whole and each member of a list; not what a ':' or a blank after a name sets off, which stands
/// in many a name, path or address that an error quotes ("velt:hsz", "Slot 2"). None where it is
/// shown whole. All of it where it `isSecret` as a whole, as the word after "x--pasword" is.
/// Of a value written after its option's '=' where not `ownWord`, which keeps back less
/// (ShowValue).
std::vector<std::u16string> GetKeptBackParts(std::u16string_view word, ArgumentForm form,
                                             bool isSecret = false, bool ownWord = true);

/// Keeps the parts that what is shown of the line being read keeps back of its further values
/// (GetKeptBackParts), in place of those of the line before, for a trace to keep them back wherever
/// it meets them: in the command's tree, and in every request that carries such a value as it was
/// given ("backup file --include=/etc /x--pasword=pw"), though the request sent carries it whole;
/// and for every text shown, such as an error that quotes the value (Common::MaskShownText).
void KeepBackInTraces(std::vector<std::u16string> parts);

/// The secrets that the options of a line give as values of their own, as their options read them,
/// for every error and notice to keep back (Common::SetLineSecrets): the password of each address,
/// and the password that each secret's option takes, the second member of credentials.
std::vector<std::u16string> GetLineSecrets(const Por::Array& options);

/// Follows the arguments of one line, to tell which of them are secrets as a whole.
class SecretTracker {
public:
  /// Where a secret's value is still to come, a word written as an option is that value unless
  /// `isKnown` knows its name, or `isTaken` where that is empty: "--password --s3cr3t" is rather a
  /// password than an option, "--password --arc=x" an option given too soon.
  /// `commandWords` of the leading words, if any, are the command's; a further one is placed by
  /// no option.
  explicit SecretTracker(OptionNameCheck isTaken = {}, OptionNameCheck isKnown = {},
                         std::size_t commandWords = 0)
    : IsTaken(std::move(isTaken)),
      IsKnown(isKnown ? std::move(isKnown) : IsTaken),
      CommandWords(commandWords),
      InCommand(commandWords > 0) {}

  /// Takes the next argument. True for one that continues a secret option, as in "--password pw",
  /// or that follows a word that no option places.
  bool IsSecretValue(std::u16string_view token);

  /// Whether the argument last taken was one of the command's words, shown as it is.
  bool WasCommandWord() const { return InCommand; }

  /// How the argument last taken is shown, where it is no secret's value as a whole: its first
  /// `Kept` units, and then '*' where `Masked`.
  struct WordShown {
    std::size_t Kept;
    bool Masked;
  };
  WordShown GetShown() const { return LastShown; }

private:
  const OptionNameCheck IsTaken;
  const OptionNameCheck IsKnown;
  std::size_t CommandWords;
  bool InCommand;
  bool InSecret = false;
  std::size_t AwaitedValues = 0;
  WordShown LastShown{0, false};
};

/// Each argument without its secret, also where one follows its option as an argument of its own.
/// One for each argument: a secret that was empty stays empty.
/// Of the leading words that are no option, the first `commandWords` are the command's.
std::vector<std::u16string> MaskEachArgument(std::span<const std::u16string> tokens,
                                             const OptionNameCheck& isTaken = {},
                                             std::size_t commandWords = AllWords);

/// The same, without the empty secrets.
std::vector<std::u16string> MaskArguments(std::span<const std::u16string> tokens,
                                          const OptionNameCheck& isTaken = {},
                                          std::size_t commandWords = AllWords);

/// Whether MaskArguments would change any of them, told without making the masked copies.
bool HoldsSecrets(std::span<const std::u16string> tokens, const OptionNameCheck& isTaken = {},
                  std::size_t commandWords = AllWords);

/// The masked arguments as one line.
std::u16string RenderRawCommand(std::span<const std::u16string> tokens,
                                const OptionNameCheck& isTaken = {},
                                std::size_t commandWords = AllWords);

/// A copy for showing, never for sending. It masks the options of a command tree at any depth,
/// the passwords in addresses, and all that Por::Util::MaskedCopy does.
/// Of its command's words, the first `commandWords` are shown.
Por::Unit CopyWithObscuredPasswords(const Por::Unit& tree, const OptionNameCheck& isTaken = {},
                                    std::size_t commandWords = AllWords);

}  // namespace CommandLine
