#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/por/unit.h"

// Keeps the passwords of a command line out of whatever is shown, traced or kept. A secret is the
// value of an option whose name speaks of a password, credentials or the like, and the password in
// an address such as "ftp://user:password@host". It is shown as '*'.

namespace CommandLine {

bool IsSecretOptionName(std::u16string_view name);

/// Whether the command takes an option of this name, in any letter case. The value of one that it
/// does not take counts as a secret, since it may be that of a mistyped "--pasword"; its name is
/// shown. Empty when every name counts as taken.
using OptionNameCheck = std::function<bool(std::u16string_view name)>;

/// One argument without its secret: "--password=*". The argument need not be well-formed.
std::u16string MaskArgument(std::u16string_view token);

/// An argument that is refused where it stands, as its refusal shows it. A word that is no option
/// as written keeps back all after its first '=', whatever stands before it, for it may be a
/// password under a name mistyped or hidden ("pasword=pw", "\u200B--password=pw"); an option is
/// shown as MaskArgument shows it, and also without the value of a name that `isTaken` does not
/// know.
std::u16string MaskRefusedArgument(std::u16string_view token, const OptionNameCheck& isTaken = {});

/// Whether the argument is an option written behind something that is no "-": characters that
/// show nothing, or a dash that a document or a keyboard put in its place ("\uFEFF--password=pw",
/// "\u2014password=pw"). It is no option to the reader, and no command takes it, so its value
/// counts as a secret whatever its name, as does that of any option that the command does not
/// take.
bool IsDisguisedOption(std::u16string_view token);

/// Follows the arguments of one line, to tell which of them are secrets as a whole.
class SecretTracker {
public:
  explicit SecretTracker(OptionNameCheck isTaken = {}) : IsTaken(std::move(isTaken)) {}

  /// Takes the next argument. True for one that continues a secret option, as in "--password pw".
  bool IsSecretValue(std::u16string_view token);

private:
  const OptionNameCheck IsTaken;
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
