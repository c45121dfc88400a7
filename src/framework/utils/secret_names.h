#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The names under which the command set declares the options that hold a secret, and whether a
// word of a line may be the name of one, however it is spelt: in another letter case, in full
// width, with characters that show nothing in it, or with letters of another script that look like
// those of the name. What decides it is the Unicode library's own folding of look-alikes, not a
// list of characters: ordinary text of any script (an accented path, a Greek or a Japanese name)
// names no secret.

namespace CommandLine {

/// A name under which the command set declares an option that holds a secret, and how many values
/// it takes up to the password: a user and a password, or the password alone.
struct DeclaredSecret {
  std::string_view Name;
  std::size_t ValuesUpToPassword;
};

/// Every option that holds a secret is declared under one of these names (SecretOptionName).
/// "credentials" is the password alone in some commands: the line awaits the most.
inline constexpr DeclaredSecret SecretOptionNames[] = {{"password", 1},
                                                       {"credentials", 2},
                                                       {"new_password", 1},
                                                       {"recovery_password", 1},
                                                       {"vmconnection_credentials", 2}};

/// The name of an option that holds a secret, held to SecretOptionNames as it is compiled, and
/// where `Values` is not 0, to as many values up to its password.
template <std::size_t Values = 0>
struct SecretOptionName {
  consteval SecretOptionName(const char* name) : Name(name) {
    for (const DeclaredSecret& secret : SecretOptionNames) {
      if (secret.Name == Name && (Values == 0 || secret.ValuesUpToPassword == Values))
        return;
    }
    throw "an option that holds a secret is named in SecretOptionNames, with its values";
  }

  std::string_view Name;
};

/// Whether the letters that the word spells, once compatibility forms are folded (NFKC), letter
/// case is folded, the characters that show nothing are dropped and each character stands for
/// the one that it is confusable with (ICU's skeleton), are those of a name under which the command
/// set declares a secret (SecretOptionNames), whatever else stands between them: "new-password",
/// "/new_password", "NEW PASSWORD", "new\uFF3Fpassword", "p\u0430ssword", "pass\u200Bword".
/// Told without ICU for a word of ASCII, as most are.
bool MayNameSecret(std::u16string_view word);

/// Where a secret's name that the text begins with ends, at any character but an ASCII letter or
/// digit, or at the text's end: "password" of "password.pw", "password pw", "password\u02BCpw" or
/// "password\u00E9", but none of "passwords", "password2x" or "password2.tar", as a digit makes
/// another name but before the text's end and before a '=', ':' or blank ("password2=pw"). The name
/// may hold other characters itself
/// ("new_password", "pass\u200Bword", "p\u0430ssword"), up to 64 units.
std::optional<std::size_t> FindSecretNameEnd(std::u16string_view text);

/// Whether a character beyond ASCII is `ascii` in another width or form, as compatibility folds it
/// (NFKC): the small, wide, raised and lowered forms of '='.
bool IsWideFormOf(char16_t unit, char16_t ascii);

/// Whether the character is `ascii` in any width or form: itself, or one that IsWideFormOf tells.
/// An ASCII character is told here, as each unit of a long value is asked.
inline bool IsFormOf(char16_t unit, char16_t ascii) {
  return unit < 0x80 ? unit == ascii : IsWideFormOf(unit, ascii);
}

}  // namespace CommandLine
