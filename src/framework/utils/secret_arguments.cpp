#include "framework/utils/secret_arguments.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <ranges>
#include <utility>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include "base/common/address_password.h"
#include "base/common/shown_text.h"
#include "base/common/text_conversion.h"
#include "data/por/masked_copy.h"
#include "framework/utils/argument_text.h"
#include "framework/utils/command_tree.h"
#include "framework/utils/credential_values.h"
#include "framework/utils/string_utils.h"

namespace CommandLine {
namespace {

constexpr std::u16string_view Mask = u"*";

/// A Braille cell with no dot raised: a character, but one that leaves no mark.
constexpr char32_t BrailleBlank = 0x2800;
/// Stands for a letter or digit of another script than the Latin one, which no secret's name has.
constexpr char ForeignLetter = '\x01';

char32_t NextCodePoint(std::u16string_view text, std::size_t& index) {
  UChar32 point = 0;
  U16_NEXT(text.data(), index, text.size(), point);
  return static_cast<char32_t>(point);
}

bool IsAsciiLetterOrDigit(char32_t point) {
  return (point >= U'a' && point <= U'z') || (point >= U'A' && point <= U'Z') ||
         (point >= U'0' && point <= U'9');
}

/// A byte that is no UTF-8, or that begins or goes on a sequence cut short, as the words of a line
/// carry it: a unit of U+F880-U+F8FF (FromNativeName). A terminal shows nothing for it, or a mark
/// that tells nothing.
bool IsUndecodedByte(char32_t point) {
  return point >= 0xF880 && point <= 0xF8FF;
}

/// A character that leaves no mark where it stands: a blank, a control, a format character such as
/// a mark of direction, one that is ignorable unless a font knows it, a combining mark, which shows
/// only on what it follows, a code point that is no character, the blank Braille cell, and a byte
/// that is no character at all. What the reader sees of a word holding one is not all that the
/// word holds.
bool ShowsNothing(char32_t point) {
  if (point < 0x80)
    return point <= U' ' || point == 0x7F;
  if (IsUndecodedByte(point))
    return true;
  const auto character = static_cast<UChar32>(point);
  const auto category = static_cast<UCharCategory>(u_charType(character));
  return !u_isgraph(character) ||
         u_hasBinaryProperty(character, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
         category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || point == BrailleBlank;
}

/// A dash of any kind: a hyphen, the en and em dashes, the minus sign, their small and wide forms.
bool IsDash(char32_t point) {
  if (point < 0x80)
    return point == U'-';
  const auto character = static_cast<UChar32>(point);
  return u_hasBinaryProperty(character, UCHAR_DASH) || u_charType(character) == U_DASH_PUNCTUATION;
}

/// What may stand where the dashes of an option were meant: dashes, and what shows nothing.
bool IsLeadIn(char32_t point) {
  return IsDash(point) || ShowsNothing(point);
}

bool IsLetter(char32_t point) {
  if (point < 0x80)
    return (point >= U'a' && point <= U'z') || (point >= U'A' && point <= U'Z');
  return u_isalpha(static_cast<UChar32>(point));
}

bool IsLetterOrDigit(char32_t point) {
  return point < 0x80 ? IsAsciiLetterOrDigit(point) : u_isalnum(static_cast<UChar32>(point));
}

/// A combining mark, which shows only on the character before it.
bool IsMark(char32_t point) {
  if (point < 0x80)
    return false;
  const auto category = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(point)));
  return category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK;
}

/// Where the run of characters from `index` on of which `holds` is true ends.
template <typename Holds>
std::size_t SkipWhile(std::u16string_view text, std::size_t index, Holds holds) {
  while (index < text.size()) {
    std::size_t next = index;
    if (!holds(NextCodePoint(text, next)))
      break;
    index = next;
  }
  return index;
}

/// Where the name of a word written as an option would begin: past its lead-in.
std::size_t SkipLeadIn(std::u16string_view text) {
  return SkipWhile(text, 0, IsLeadIn);
}

/// Joins the words of a name, after the letters and digits.
bool JoinsName(char32_t point) {
  return point == U'_' || point == U'-';
}

/// Where the name that follows the lead-in ends, as far as it is one that an option may have.
std::size_t LeadingNameEnd(std::u16string_view text) {
  std::size_t index = SkipLeadIn(text);
  while (index < text.size() && (IsAsciiLetterOrDigit(text[index]) || JoinsName(text[index])))
    ++index;
  return index;
}

const icu::Normalizer2* GetFolding() {
  static const icu::Normalizer2* const folding = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* instance = icu::Normalizer2::getNFKCCasefoldInstance(status);
    return U_SUCCESS(status) ? instance : nullptr;
  }();
  return folding;
}

/// Calls `take` with each letter and digit of the character, as a reader of a name takes them: in
/// lower case, and those that another form writes otherwise (a full-width "Ｐ", the "𝐩" of
/// mathematics, a ligature) as the letters that they are; a letter of another script is
/// ForeignLetter. Nothing for the rest, which a reader passes over.
template <typename Take>
void ForEachLetterOf(char32_t point, Take take) {
  if (point < 0x80) {
    if (IsAsciiLetterOrDigit(point))
      take(static_cast<char>(point >= U'A' && point <= U'Z' ? point + (U'a' - U'A') : point));
    return;
  }
  const auto character = static_cast<UChar32>(point);
  const icu::Normalizer2* folding = GetFolding();
  // Most characters are their own form, told at once.
  if (!folding || folding->isInert(character)) {
    if (u_isalnum(character))
      take(ForeignLetter);
    return;
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString folded = folding->normalize(icu::UnicodeString(character), status);
  if (U_FAILURE(status))
    return;
  for (int32_t index = 0; index < folded.length(); index = folded.moveIndex32(index, 1)) {
    const UChar32 part = folded.char32At(index);
    if (part < 0x80 && IsAsciiLetterOrDigit(static_cast<char32_t>(part)))
      take(static_cast<char>(u_tolower(part)));
    else if (part >= 0x80 && u_isalnum(part))
      take(ForeignLetter);
  }
}

/// A secret's name found in a word: where it ends, with the ASCII letters, digits and '_' that
/// run on from it, and whether it stands where an option's name would: in the first run of the
/// word's letters, whatever stands before that ("xpassword", "\u00A8--password"), or after a dash
/// ("x--password"), but not inside a later part of a path or a name ("/home/incredible").
struct SecretName {
  std::size_t End;
  bool AsOption;
};

/// The first name of a secret in the text: its letters, in any letter case and form, passing over
/// whatever stands between them and shows nothing ("pass\u200Bword"). Only one that stands as an
/// option's unless `anyPlace`.
std::optional<SecretName> FindSecretName(std::u16string_view text, bool anyPlace) {
  struct Letter {
    char Folded;
    bool AsOption;
  };
  constexpr std::size_t Window = 16;
  std::array<Letter, Window> seen{};
  std::size_t count = 0;
  bool inFirstRun = true;
  bool afterDash = false;
  bool afterBreak = false;
  std::optional<SecretName> found;
  for (std::size_t index = 0; index < text.size();) {
    std::size_t next = index;
    const char32_t point = NextCodePoint(text, next);
    bool isLetter = false;
    ForEachLetterOf(point, [&](char letter) {
      isLetter = true;
      if (found)
        return;
      if (afterBreak && count > 0)
        inFirstRun = false;
      seen[count % Window] = {letter, inFirstRun || afterDash};
      ++count;
      afterDash = afterBreak = false;
      for (const std::string_view word : Por::Util::GetSecretWords()) {
        if (word.size() > count || word.size() > Window)
          continue;
        const std::size_t first = count - word.size();
        if (!anyPlace && !seen[first % Window].AsOption)
          continue;
        bool same = true;
        for (std::size_t offset = 0; same && offset < word.size(); ++offset)
          same = seen[(first + offset) % Window].Folded == word[offset];
        if (same) {
          found = SecretName{next, seen[first % Window].AsOption};
          return;
        }
      }
    });
    if (found) {
      // A name runs on through the characters that an option's name is written in alone.
      if (!IsAsciiLetterOrDigit(point) && point != U'_')
        return found;
      found->End = next;
    } else if (!isLetter && !ShowsNothing(point)) {
      afterBreak = true;
      afterDash = afterDash || IsDash(point);
    }
    index = next;
  }
  return found;
}

/// Whether the character runs on the name of an option written inside a word: a letter or digit
/// of any script, '_', '-', and what shows nothing and parts nothing ("pas\u200Bword").
bool RunsOnName(char32_t point) {
  if (IsAsciiLetterOrDigit(point) || JoinsName(point))
    return true;
  const auto character = static_cast<UChar32>(point);
  return point >= 0x80 &&
         (u_isalnum(character) ||
          (ShowsNothing(point) && !u_hasBinaryProperty(character, UCHAR_WHITE_SPACE)));
}

/// Whether what stands after a name that follows the dashes or the '/' of an option is no value of
/// it but the rest of a path: "old--copy/file", "x--v2.txt".
bool GoesOnAsPath(char32_t point) {
  return point == U'/' || point == U'\\' || point == U'.';
}

/// An option's name written inside a word that the reader reads as none: where its value begins
/// in the word, the word's size when it ends with the name (what follows as the next word may be
/// its value). The name begins with a letter after its dashes, which are any run of dashes and
/// characters that show nothing but a lone '-' between two letters or digits, a hyphen
/// ("x--pasword:pw", "x\u2014pasword:pw", "a\u200B-pasword pw", but not "host-a:80"), or after
/// the '/' that begins the word and that names an option of old when a ':' follows the name
/// ("/pasword:pw"). A value given after a '=' is kept back by the '=' alone.
std::optional<std::size_t> FindWrittenOptionValue(std::u16string_view text) {
  // Where the name that begins at `name` ends: a name that is followed by no value is passed over
  // whole, as every later start in it ends where it does ("a--b--c/" is read once).
  std::size_t end = 0;
  const auto valueAfter = [&](std::size_t name, bool oldForm) -> std::optional<std::size_t> {
    end = SkipWhile(text, name, RunsOnName);
    // What shows nothing after the name parts it from the next word no more than a blank does.
    if (SkipWhile(text, end, ShowsNothing) == text.size())
      return oldForm ? std::nullopt : std::optional(text.size());
    std::size_t next = end;
    const char32_t after = NextCodePoint(text, next);
    if (after == U'=' || GoesOnAsPath(after) || (oldForm && after != U':'))
      return std::nullopt;
    return end;
  };
  if (text.starts_with(u'/') && text.size() > 1) {
    std::size_t name = 1;
    if (IsLetter(NextCodePoint(text, name)))
      if (const std::optional<std::size_t> value = valueAfter(1, /*oldForm=*/true))
        return value;
  }
  // The last character that stood before a run of what may stand for dashes.
  char32_t before = 0;
  for (std::size_t index = 0; index < text.size();) {
    std::size_t next = index;
    const char32_t point = NextCodePoint(text, next);
    if (!IsLeadIn(point)) {
      before = point;
      index = next;
      continue;
    }
    std::size_t count = 0;
    bool onlyHyphens = true;
    bool onlyMarks = true;
    while (index < text.size()) {
      next = index;
      const char32_t part = NextCodePoint(text, next);
      if (!IsLeadIn(part))
        break;
      ++count;
      onlyHyphens = onlyHyphens && part == U'-';
      onlyMarks = onlyMarks && IsMark(part);
      index = next;
    }
    if (index == text.size())
      break;
    next = index;
    const char32_t first = NextCodePoint(text, next);
    // A hyphen joins two words, and a mark is part of the letter before it ("e\u0301").
    const bool joins = IsLetterOrDigit(before) &&
                       ((count == 1 && onlyHyphens && IsLetterOrDigit(first)) || onlyMarks);
    before = 0;
    if (!joins && IsLetter(first)) {
      if (const std::optional<std::size_t> value = valueAfter(index, /*oldForm=*/false))
        return value;
      index = end;
    }
  }
  return std::nullopt;
}

/// "--name=value" in its pieces, as the options' reader takes a word that it reads as an option.
struct Argument {
  explicit Argument(std::u16string_view token) {
    const std::u16string_view bare = Utils::TrimLeadingAnyOf(token, u"-");
    Name = Utils::LeadingIdentifier(bare);
    Value = Utils::TrimLeadingAnyOf(bare.substr(Name.size()), u"=");
    Title = token.substr(0, token.size() - Value.size());
  }

  std::u16string_view Name;
  std::u16string_view Value;
  /// All that comes before the value.
  std::u16string_view Title;
};

/// A word that the options' reader reads as an option: "-name" or "--name", maybe with "=" and a
/// value.
bool IsWellFormedOption(std::u16string_view token) {
  if (!Utils::StartsWithDash(token))
    return false;
  const std::u16string_view body = Utils::TrimLeadingAnyOf(token, u"-");
  return Utils::IsIdentifier(body.substr(0, body.find(u'=')));
}

/// A word that was meant as an option, whether it reads as one or not.
bool IsOptionLike(std::u16string_view token) {
  return Utils::StartsWithDash(token) || IsDisguisedOption(token);
}

/// The name of a secret where an option's name would stand, in the part of a word before its
/// first '=', or in all of it.
std::optional<SecretName> FindOptionSecretName(std::u16string_view token, bool beforeEquals) {
  // In a word written as an option, all of its letters may be its name ("--newpassword").
  return FindSecretName(beforeEquals ? token.substr(0, token.find(u'=')) : token,
                        IsOptionLike(token));
}

/// Whether the word names a secret where an option's name would stand, anywhere in it: what
/// follows it may be that secret ("=--password", "pw").
bool NamesSecretAsOption(std::u16string_view token) {
  return FindOptionSecretName(token, /*beforeEquals=*/false).has_value();
}

/// Credentials are a user name and then a password.
std::size_t CountValuesUpToPassword(std::u16string_view optionName) {
  return Utils::ContainsIgnoreCase(u"cred", optionName) ? 2 : 1;
}

/// The values of a list, but for its empty members, counted where they lie: the value of a long
/// line is not copied to be counted.
std::size_t CountValues(std::u16string_view text) {
  std::size_t count = 0;
  for (const auto value : std::views::split(text, u','))
    count += std::ranges::empty(value) ? 0 : 1;
  return count;
}

/// The value of an option that the command does not take is kept back, whatever its name: it may
/// be a mistyped password ("--pasword", "--pw"), and nothing reads it.
bool HoldsSecret(std::u16string_view optionName, const OptionNameCheck& isTaken) {
  return IsSecretOptionName(optionName) || (isTaken && !isTaken(optionName));
}

/// How a word that is not a secret's value as a whole is shown: its first `Kept` units, and then
/// the mask where `Masked`.
struct Shown {
  std::size_t Kept;
  bool Masked;
};

Shown ShowWord(std::u16string_view token, const OptionNameCheck& isTaken) {
  // A word of a command, or a name.
  if (Utils::IsIdentifier(token))
    return {token.size(), false};
  if (IsWellFormedOption(token)) {
    const Argument option(token);
    if (HoldsSecret(option.Name, isTaken))
      return {option.Title.size(), true};
    // A value that holds an option written wrong keeps back what a word of its own would keep
    // back: "--arc=system--password=pw" is the value of a password, whichever option reads it.
    if (IsMisplacedOption(option.Value, nullptr)) {
      const Shown value = ShowWord(option.Value, {});
      return {option.Title.size() + value.Kept, value.Masked};
    }
    return {token.size(), false};
  }
  // No option as written, whatever stands before, between or in place of its dashes: all that
  // follows its first '=' may be a password under a name written wrong, and so may what follows a
  // secret's name in it ("/password:pw", a no-break space in place of the blank), and what
  // follows the name of any option written inside it ("x--pasword:pw").
  const std::size_t equals = token.find(u'=');
  const std::size_t written = FindWrittenOptionValue(token).value_or(token.size());
  if (equals != token.npos) {
    const std::size_t kept = std::min(equals + 1, written);
    return {kept, kept < token.size()};
  }
  const std::optional<SecretName> name = FindOptionSecretName(token, /*beforeEquals=*/true);
  const std::size_t kept = std::min(
      written, name ? name->End : (IsOptionLike(token) ? LeadingNameEnd(token) : token.size()));
  return {kept, kept < token.size()};
}

void MaskValues(Por::Composite& option) {
  for (const Por::Name values : {CommandTree::Values, CommandTree::Written}) {
    if (option.Find(values))
      option.Set(values, Por::Array{Mask});
  }
}

/// An option holds one of them, unless it was written without a value.
bool HoldsValues(const Por::Composite& option) {
  return option.Find(CommandTree::Values) || option.Find(CommandTree::Written);
}

std::u16string MaskToken(std::u16string_view token, const OptionNameCheck& isTaken);

/// The words of a command, and the texts of an option that holds no secret by its name, one after
/// the other as they were written: one that is an option written wrong, and the words that follow
/// a secret's name, are kept back as they are on the line ("list backups password pw").
void MaskMisplacedWords(Por::Composite& properties) {
  for (const Por::Name name : {CommandTree::Name, CommandTree::Values, CommandTree::Written}) {
    Por::Array* words = nullptr;
    if (Por::Unit* found = properties.Find(name))
      words = found->AsIf<Por::Array>();
    if (!words)
      continue;
    SecretTracker secrets;
    for (std::size_t index = 0; index < words->size(); ++index) {
      auto* text = (*words)[index].AsIf<std::u16string>();
      if (!text)
        continue;
      const std::u16string* next =
          index + 1 < words->size() ? (*words)[index + 1].AsIf<std::u16string>() : nullptr;
      if (secrets.IsSecretValue(*text))
        *text = Mask;
      else if (IsMisplacedOption(*text, next))
        *text = MaskToken(*text, {});
    }
  }
}

/// The text with each of the parts in it written as '*'.
void KeepBack(std::u16string& text, std::span<const std::u16string> parts) {
  for (const std::u16string& part : parts) {
    for (std::size_t found = text.find(part); found != text.npos;
         found = text.find(part, found + Mask.size()))
      text.replace(found, part.size(), Mask);
  }
}

void ObscurePasswordOptions(Por::Unit& unit, const OptionNameCheck& isTaken,
                            std::span<const std::u16string> keptBack) {
  if (auto* text = unit.AsIf<std::u16string>()) {
    *text = Common::MaskAddressPassword(*text);
    KeepBack(*text, keptBack);
  } else if (auto* elements = unit.AsIf<Por::Array>()) {
    for (Por::Unit& element : *elements)
      ObscurePasswordOptions(element, isTaken, keptBack);
  } else if (auto* properties = unit.AsIf<Por::Composite>()) {
    if (properties->Find(CommandTree::MayBeSecret))
      *properties = Por::Composite{{std::string(CommandTree::Alias), Mask}};
    else if (HoldsValues(*properties) && HoldsSecret(GetOptionSpelling(unit), isTaken))
      MaskValues(*properties);
    else
      MaskMisplacedWords(*properties);
    properties->ForEach(
        [&](Por::Name, Por::Unit& value) { ObscurePasswordOptions(value, isTaken, keptBack); });
  }
}

/// Appends the token with what it holds of secrets kept back.
void AppendMaskedToken(std::u16string& text, std::u16string_view token,
                       const OptionNameCheck& isTaken) {
  const Shown shown = ShowWord(token, isTaken);
  const std::u16string_view kept = token.substr(0, shown.Kept);
  if (kept.find(u'@') == kept.npos)
    text.append(kept);  // Holds no address's logon: not copied first, as it may be long.
  else
    text.append(Common::MaskAddressPassword(kept));
  if (shown.Masked)
    text.append(Mask);
}

std::u16string MaskToken(std::u16string_view token, const OptionNameCheck& isTaken) {
  std::u16string masked;
  AppendMaskedToken(masked, token, isTaken);
  return masked;
}

/// The text with each character that shows nothing written as its code point, "<U+200F>", and each
/// byte that is no UTF-8 as its value, "<0xC0>", so that a refusal shows the word that was refused
/// rather than one that looks like another.
std::u16string ShowCharacters(std::u16string_view text) {
  std::u16string shown;
  shown.reserve(text.size());
  for (std::size_t index = 0; index < text.size();) {
    const std::size_t start = index;
    const char32_t point = NextCodePoint(text, index);
    if (point == U' ' || !ShowsNothing(point)) {
      shown.append(text.substr(start, index - start));
      continue;
    }
    std::array<char, 16> code{};
    if (IsUndecodedByte(point))
      std::snprintf(code.data(), code.size(), "<0x%02X>", static_cast<unsigned>(point & 0xFF));
    else
      std::snprintf(code.data(), code.size(), "<U+%04X>", static_cast<unsigned>(point));
    for (const char* letter = code.data(); *letter != '\0'; ++letter)
      shown.push_back(static_cast<char16_t>(*letter));
  }
  return shown;
}

std::vector<std::u16string> MaskTokens(std::span<const std::u16string> tokens,
                                       const OptionNameCheck& isTaken, bool keepEmptySecrets) {
  std::vector<std::u16string> masked;
  SecretTracker secrets(isTaken);
  for (const std::u16string& token : tokens) {
    if (!secrets.IsSecretValue(token))
      masked.push_back(MaskToken(token, isTaken));
    else if (!token.empty())
      masked.emplace_back(Mask);
    else if (keepEmptySecrets)
      masked.emplace_back();
  }
  return masked;
}

/// What the mask took out of the text: the part between what the two share at either end.
std::u16string_view GetMaskedPart(std::u16string_view text, std::u16string_view masked) {
  const std::size_t shorter = std::min(text.size(), masked.size());
  std::size_t front = 0;
  while (front < shorter && text[front] == masked[front])
    ++front;
  std::size_t back = 0;
  while (back < shorter - front && text[text.size() - 1 - back] == masked[masked.size() - 1 - back])
    ++back;
  return text.substr(front, text.size() - front - back);
}

ArgumentForm GetWrittenForm(const Por::Unit& option) {
  const Por::Unit* form = option.FindProperty(CommandTree::Form);
  if (!form)
    return ArgumentForm::CommandLine;
  return form->As<std::u16string>() == u"Line" ? ArgumentForm::Line : ArgumentForm::Document;
}

}  // namespace

std::vector<std::u16string> GetLineSecrets(const Por::Array& options) {
  std::vector<std::u16string> secrets;
  const auto keepAddressPassword = [&](std::u16string_view text) {
    if (text.find(u'@') == text.npos)
      return;
    const std::u16string masked = Common::MaskAddressPassword(text);
    if (masked != text)
      secrets.emplace_back(GetMaskedPart(text, masked));
  };
  for (const Por::Unit& option : options) {
    const Por::Unit* written = option.FindProperty(CommandTree::Written);
    if (!written || option.HasProperty(CommandTree::MayBeSecret))
      continue;
    const std::u16string spelling = GetOptionSpelling(option);
    // The members of all its texts, one after the other: "--credentials al pw" as "al,pw".
    std::vector<std::u16string> members;
    for (const Por::Unit& text : written->As<Por::Array>()) {
      WrittenValue read;
      try {
        read = ReadWrittenValue(text.As<std::u16string>(), GetWrittenForm(option));
      } catch (const Common::Error&) {
        continue;  // Refused where its option reads it.
      }
      // A path is one text, commas and all, and a list of addresses is each of them.
      keepAddressPassword(read.Text);
      for (std::u16string& member : read.Members) {
        keepAddressPassword(member);
        members.emplace_back(Utils::TrimLeadingAnyOf(member, u"="));
      }
    }
    if (!IsSecretOptionName(spelling) || members.empty())
      continue;
    // The password as its option takes it, decrypted; none where the option refuses the value,
    // so that nothing could have carried it ("pa,ss" is refused as cut at its comma).
    const std::size_t password = CountValuesUpToPassword(spelling) - 1;
    std::u16string taken;
    if (password < members.size()) {
      try {
        taken = ExtractPasswordOption(std::span(members).subspan(password));
      } catch (const Common::Error&) {
        continue;
      }
      // An encrypted one is also shown as it was written.
      if (taken != members[password])
        secrets.push_back(std::move(members[password]));
    } else if (const std::size_t comma = members.back().find(u','); comma != std::u16string::npos) {
      taken = members.back().substr(comma + 1);  // As it was meant: "al,pw" in quotes.
    }
    if (!IsBlank(taken))
      secrets.push_back(std::move(taken));
  }
  return secrets;
}

bool IsSecretOptionName(std::u16string_view name) {
  return Por::Util::IsSecretName(Common::Utf16ToUtf8(name));
}

std::u16string MaskArgument(std::u16string_view token) {
  return MaskToken(token, {});
}

std::u16string MaskRefusedArgument(std::u16string_view token, const OptionNameCheck& isTaken) {
  return ShowCharacters(MaskToken(token, isTaken));
}

std::u16string MaskRefusedOptionName(std::u16string_view token) {
  std::u16string name = MaskToken(token.substr(0, token.find(u'=')), {});
  name.erase(0, std::min(name.find_first_not_of(u'-'), name.size()));
  return ShowCharacters(Utils::ToLower(name));
}

bool IsDisguisedOption(std::u16string_view token) {
  if (Utils::StartsWithDash(token))
    return false;
  std::size_t name = SkipLeadIn(token);
  return name > 0 && name < token.size() && IsLetter(NextCodePoint(token, name));
}

bool IsMisplacedOption(std::u16string_view token, const std::u16string* next) {
  if (IsDisguisedOption(token))
    return true;
  const std::optional<SecretName> name = FindOptionSecretName(token, /*beforeEquals=*/false);
  if (!name)
    return false;
  // Its value is in the word, after a '=' or the ':' of old, or it is the next word.
  const std::u16string_view rest = token.substr(name->End);
  return rest.find(u'=') != rest.npos || rest.starts_with(u':') ||
         (next && !Utils::StartsWithDash(*next));
}

std::vector<std::u16string> GetKeptBackParts(std::u16string_view word, ArgumentForm form,
                                             bool isSecret) {
  std::vector<std::u16string> parts;
  const Shown shown = isSecret ? Shown{0, !word.empty()} : ShowWord(word, {});
  if (!shown.Masked)
    return parts;
  parts.emplace_back(word.substr(shown.Kept));
  // Unquoted and with its variables in place, as a path or a name that the request carries.
  WrittenValue read;
  try {
    read = ReadWrittenValue(word, form);
  } catch (const Common::Error&) {
    return parts;  // Refused where its option reads it.
  }
  const auto keepBack = [&](const std::u16string& text) {
    const Shown textShown = isSecret ? Shown{0, !text.empty()} : ShowWord(text, {});
    if (textShown.Masked)
      parts.push_back(text.substr(textShown.Kept));
  };
  // The option of a list takes each member on its own, as a request carries it or an error
  // quotes it: "pw" of "pw,/srv".
  if (read.Members.size() > 1)
    std::ranges::for_each(read.Members, keepBack);
  if (read.Text == word || read.Text.empty())
    return parts;
  const Shown readShown = isSecret ? Shown{0, true} : ShowWord(read.Text, {});
  parts.push_back(readShown.Masked ? read.Text.substr(readShown.Kept) : read.Text);
  return parts;
}

void KeepBackInTraces(std::vector<std::u16string> parts) {
  Common::SetKeptBackTexts(std::move(parts));
}

bool SecretTracker::IsSecretValue(std::u16string_view token) {
  const bool isDash = Utils::StartsWithDash(token);
  // A word that is no option goes on with the secret before it; and where the password is still
  // to come, "-abc", or "--abc" that names no option of the command, is more likely that password
  // than an option.
  const auto isKnownOption = [&] {
    return IsWellFormedOption(token) && (!IsKnown || IsKnown(Argument(token).Name));
  };
  if (InSecret && (!isDash || (AwaitedValues > 0 &&
                               (!Utils::StartsWithDoubleDash(token) || !isKnownOption())))) {
    AwaitedValues -= std::min(AwaitedValues, CountValues(token));
    return true;
  }
  std::u16string_view optionName = token;
  std::u16string_view values;
  if (IsWellFormedOption(token)) {
    const Argument option(token);
    InSecret = HoldsSecret(option.Name, IsTaken);
    optionName = option.Name;
    values = option.Value;
    // A value that holds an option written wrong goes on as such a word does: "--arc=x--password
    // pw" gives the password as the next word.
    if (!InSecret && !values.empty() &&
        (NamesSecretAsOption(values) || FindWrittenOptionValue(values))) {
      InSecret = true;
      const std::size_t equals = values.find(u'=');
      optionName = values.substr(0, equals);
      values = equals == values.npos ? std::u16string_view() : values.substr(equals + 1);
    }
  } else if (isDash || IsDisguisedOption(token) || NamesSecretAsOption(token) ||
             FindWrittenOptionValue(token)) {
    // An option written wrong, or inside a word ("x--pasword"), or a word that names a secret:
    // what follows may be its value.
    InSecret = true;
    const std::size_t equals = token.find(u'=');
    optionName = token.substr(0, equals);
    values = equals == token.npos ? std::u16string_view() : token.substr(equals + 1);
  } else {
    return false;
  }
  // A word of a command, such as the last of "change archive password", is followed by options.
  AwaitedValues = InSecret && !Utils::IsIdentifier(token) ? CountValuesUpToPassword(optionName) : 0;
  AwaitedValues -= std::min(AwaitedValues, CountValues(values));
  return false;
}

std::vector<std::u16string> MaskEachArgument(std::span<const std::u16string> tokens,
                                             const OptionNameCheck& isTaken) {
  return MaskTokens(tokens, isTaken, /*keepEmptySecrets=*/true);
}

std::vector<std::u16string> MaskArguments(std::span<const std::u16string> tokens,
                                          const OptionNameCheck& isTaken) {
  return MaskTokens(tokens, isTaken, /*keepEmptySecrets=*/false);
}

bool HoldsSecrets(std::span<const std::u16string> tokens, const OptionNameCheck& isTaken) {
  SecretTracker secrets(isTaken);
  for (const std::u16string& token : tokens) {
    // Each is told apart from what MaskArguments would make of it without making that.
    if (secrets.IsSecretValue(token)) {
      if (token != Mask)
        return true;
      continue;
    }
    const Shown shown = ShowWord(token, isTaken);
    const std::u16string_view kept = std::u16string_view(token).substr(0, shown.Kept);
    if (shown.Masked && token.substr(shown.Kept) != Mask)
      return true;
    if (kept.find(u'@') != kept.npos && Common::MaskAddressPassword(kept) != kept)
      return true;
  }
  return false;
}

std::u16string RenderRawCommand(std::span<const std::u16string> tokens,
                                const OptionNameCheck& isTaken) {
  // Written once into its room: a line of some MiB is neither copied a token at a time first nor
  // grown by doubling.
  std::size_t size = tokens.size();
  for (const std::u16string& token : tokens)
    size += token.size();
  std::u16string text;
  text.reserve(size);
  SecretTracker secrets(isTaken);
  bool first = true;
  for (const std::u16string& token : tokens) {
    const bool isSecret = secrets.IsSecretValue(token);
    if (isSecret && token.empty())
      continue;
    if (!std::exchange(first, false))
      text += u' ';
    if (isSecret)
      text.append(Mask);
    else
      AppendMaskedToken(text, token, isTaken);
  }
  return text;
}

Por::Unit CopyWithObscuredPasswords(const Por::Unit& tree, const OptionNameCheck& isTaken) {
  Por::Unit copy = Por::Util::MaskedCopy(tree);
  ObscurePasswordOptions(copy, isTaken, Common::GetKeptBackTexts());
  return copy;
}

}  // namespace CommandLine
