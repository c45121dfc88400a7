#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/por/unit.h"
#include "framework/host_api/command_syntax.h"

// Keeps the passwords of a command line out of whatever is shown, traced or kept. A secret is the
// value of an option whose name speaks of a password, credentials or the like, and the password in
// an address such as "ftp://user:password@host". It is shown as '*'.
//
// What may be a secret is told by what a word means, not by which characters stand in it. An
// option as the reader reads it ("--name=value") shows its value unless its name is a secret's or
// one that the command does not take. Any other word keeps back all after its first '=', and all
// after the name of a secret that it holds: its letters, in any case and form, whatever stands
// before, between or in place of its dashes ("\u200F--password=pw", "x--password:pw"). So is all
// that follows the name of any option written inside a word, behind dashes or what shows nothing
// ("x--pasword:pw"), though not behind a hyphen ("host-a:80"). A word written as an option, or
// naming a secret, or ending with an option's name ("x--pasword"), makes the words after it, up to
// the next option, its values, shown as '*'.

namespace CommandLine {

bool IsSecretOptionName(std::u16string_view name);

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
/// or one that names a secret where an option's name would stand (its letters, in any case and
/// form, in the first run of letters of the word or after a dash, whatever stands before and
/// between them, in the part before its first '=') and that has its value in the word, after a '='
/// or a ':' ("x--password=pw", "xpassword=pw", "/password:pw"), or as the `next` word, if any, that
/// is no option.
bool IsMisplacedOption(std::u16string_view token, const std::u16string* next);

/// What is shown of a word that stands alone on a line, where it is no option, keeps back of it:
/// the parts that the log shows as '*', as the word was written and, where they differ, as the
/// option that takes it as a value reads it ("/x--pasword=pw" keeps back "pw"), the whole and each
/// member of a list. None where it is shown whole. All of it where it `isSecret` as a whole, as
/// the word after "x--pasword" is.
std::vector<std::u16string> GetKeptBackParts(std::u16string_view word, ArgumentForm form,
                                             bool isSecret = false);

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
  explicit SecretTracker(OptionNameCheck isTaken = {}, OptionNameCheck isKnown = {})
    : IsTaken(std::move(isTaken)), IsKnown(isKnown ? std::move(isKnown) : IsTaken) {}

  /// Takes the next argument. True for one that continues a secret option, as in "--password pw".
  bool IsSecretValue(std::u16string_view token);

private:
  const OptionNameCheck IsTaken;
  const OptionNameCheck IsKnown;
  bool InSecret = false;
  std::size_t AwaitedValues = 0;
};

/// Each argument without its secret, also where one follows its option as an argument of its own.
/// One for each argument: a secret that was empty stays empty.
std::vector<std::u16string> MaskEachArgument(std::span<const std::u16string> tokens,
                                             const OptionNameCheck& isTaken = {});

/// The same, without the empty secrets.
std::vector<std::u16string> MaskArguments(std::span<const std::u16string> tokens,
                                          const OptionNameCheck& isTaken = {});

/// Whether MaskArguments would change any of them, told without making the masked copies.
bool HoldsSecrets(std::span<const std::u16string> tokens, const OptionNameCheck& isTaken = {});

/// The masked arguments as one line.
std::u16string RenderRawCommand(std::span<const std::u16string> tokens,
                                const OptionNameCheck& isTaken = {});

/// A copy for showing, never for sending. It masks the options of a command tree at any depth,
/// the passwords in addresses, and all that Por::Util::MaskedCopy does.
Por::Unit CopyWithObscuredPasswords(const Por::Unit& tree, const OptionNameCheck& isTaken = {});

}  // namespace CommandLine
