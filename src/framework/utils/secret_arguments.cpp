#include "framework/utils/secret_arguments.h"

#include <algorithm>
#include <iterator>
#include <ranges>
#include <utility>

#include <unicode/uchar.h>

#include "base/common/address_password.h"
#include "base/common/characters.h"
#include "base/common/unit_search.h"
#include "framework/utils/archive_extension.h"
#include "framework/utils/archive_template.h"
#include "framework/utils/argument_text.h"
#include "framework/utils/backup_paths.h"
#include "framework/utils/command_tree.h"
#include "framework/utils/credential_values.h"
#include "framework/utils/secret_names.h"
#include "framework/utils/string_utils.h"

namespace CommandLine {
namespace {

constexpr std::u16string_view Mask = u"*";

/// The name of "--name=value", as the options' reader takes a word that it reads as an option.
std::u16string_view OptionName(std::u16string_view token) {
  return Utils::LeadingIdentifier(Utils::TrimLeadingAnyOf(token, u"-"));
}

/// The declaration of a secret's option of the name, in any letter case, if any.
const DeclaredSecret* FindDeclaredSecret(std::u16string_view name) {
  const auto found = std::ranges::find_if(SecretOptionNames, [&](const DeclaredSecret& secret) {
    return std::ranges::equal(name, secret.Name, {}, Common::ToAsciiLower<char16_t>);
  });
  return found == std::ranges::end(SecretOptionNames) ? nullptr : &*found;
}

/// The members of a list that are not empty, counted where they lie, as a value may be long.
std::size_t CountValues(std::u16string_view text) {
  return std::ranges::count_if(std::views::split(text, u','),
                               [](const auto value) { return !std::ranges::empty(value); });
}

/// Adds the password of the address that the text is, if any: what the mask takes out of it.
void AddAddressPassword(std::vector<std::u16string>& secrets, std::u16string_view text) {
  if (const std::optional<Common::FoundPassword> found = Common::FindAddressPassword(text))
    secrets.emplace_back(text.substr(found->Start, found->Size));
}

/// How many values a word that no option places awaits after it, less those after its '=': a name
/// that holds "cred", as a mistyped credentials does, awaits a user and a password, any other one.
std::size_t AwaitedBy(std::u16string_view token) {
  const std::size_t equals = token.find(u'=');
  const std::u16string_view values = token.substr(equals == token.npos ? token.size() : equals + 1);
  const std::size_t awaited = Utils::ContainsIgnoreCase(u"cred", token.substr(0, equals)) ? 2 : 1;
  return awaited - std::min(awaited, CountValues(values));
}

/// A '=' or a ':', of any width or form.
inline bool PartsNameFromValue(char16_t unit) {
  return IsFormOf(unit, u'=') || IsFormOf(unit, u':');
}

/// Whether the unit is a blank of any kind, told without ICU for the rest of ASCII, as each unit of
/// a list of thousands of ids is asked.
inline bool IsBlankUnit(char16_t unit) {
  return (unit <= u' ' || unit >= 0x80) && u_isUWhiteSpace(unit);
}

/// How many units of a value show: up to the first '=' or ':' after a dash of any width
/// (FindAfterDash), or to the end of a secret's name after a dash, whatever mark ends it
/// (FindSecretNameEnd), and a '=' or ':' after it: "x--password=*", "x--password*" of
/// "x--password.pw" and of "x--password pw".
std::size_t KeptOfValue(std::u16string_view value) {
  const std::size_t first = FindAfterDash(value);
  if (first == value.npos)
    return value.size();
  const std::size_t kept = std::min<std::size_t>(
      std::find_if(value.begin() + first, value.end(), PartsNameFromValue) - value.begin() + 1,
      value.size());
  const auto endsName = [](char16_t unit) {
    return unit == u',' || PartsNameFromValue(unit) || IsBlankUnit(unit);
  };
  // After each dash up to a blank, a ',', a '=' or a ':', and from a run's first dash whole up to
  // there, as a look-alike may hold dashes and what shows nothing ("pass--word").
  for (std::size_t name = first, end = 0; name < kept;) {
    const bool starts = name > end;
    end = starts ? std::find_if(value.begin() + name, value.end(), endsName) - value.begin() : end;
    const std::u16string_view run = value.substr(name, end - name);
    if (const auto named = FindSecretNameEnd(run); named || (starts && MayNameSecret(run))) {
      const std::size_t at = name + named.value_or(run.size());
      return at < value.size() && PartsNameFromValue(value[at]) ? at + 1 : at;
    }
    const std::size_t dash = FindAfterDash(value.substr(name));
    name = dash == value.npos ? value.size() : name + dash;
  }
  return kept;
}

/// The word as placed, but showing no more than its first `at` units, then '*'.
PlacedWord CutAt(PlacedWord placed, std::size_t at) {
  return at < placed.Kept ? PlacedWord{Place::Shown, at, true, placed.As} : placed;
}

PlacedWord PlaceValue(std::size_t before, std::u16string_view value) {
  const std::size_t kept = KeptOfValue(value);
  return {Place::Shown, before + kept, kept < value.size()};
}

/// A value in a word of its own shows no more than its first '=' of any width, and one before any
/// option no more than its first ':' either ("password:*", "C:*").
PlacedWord PlaceOwnWord(std::u16string_view word, bool beforeAnyOption = false) {
  const PlacedWord placed = PlaceValue(0, word);
  for (std::size_t index = 0; index < placed.Kept; ++index) {
    if (beforeAnyOption ? PartsNameFromValue(word[index]) : IsFormOf(word[index], u'='))
      return {Place::Shown, index + 1, true};
  }
  return placed;
}

PlacedWord PlaceUnplaced(std::u16string_view word) {
  const UnplacedShown shown = ShowUnplacedWord(word);
  return {Place::Shown, shown.Kept, shown.Masked};
}

/// Where what a list's value keeps back starts, after the first member that may name a secret's
/// option, whole or from a part of its path on, up to whatever mark ends the name
/// (FindSecretNameEnd): after the name's '=', ':', ',' or blank, or at any other mark:
/// "/a,PASSWORD:*", "/a,new_password,*", "/a,new_password*" of "/a,new_password;pw" and of
/// "/run/new_password/pw". A value that keeps back what follows a dash and a name, as a value does,
/// keeps back the words after it too: "/srv/x--password *", "/srv/x--password*,/tmp *".
std::optional<std::size_t> FindAfterSecretName(std::u16string_view value) {
  for (std::size_t from = 0; from < value.size();) {
    const std::size_t comma = std::min(value.find(u',', from), value.size());
    const std::optional<std::size_t> named = FindSecretNameEnd(value.substr(from, comma - from));
    std::size_t end = from + named.value_or(0);
    while (named && end < comma && value[end] == u'"')
      ++end;  // The quotes of a member are the writing's: "/a,\"new password\",*".
    if (named)
      return std::min(value.size(), end + (end == comma || PartsNameFromValue(value[end]) ||
                                           IsBlankUnit(value[end])));
    const std::size_t part = value.find_first_of(u",/\\", from);
    from = part == value.npos ? value.size() : part + 1;
  }
  if (FindAfterDash(value) != value.npos &&
      KeptOfValue(std::u16string(value) + u' ') <= value.size())
    return value.size();
  return std::nullopt;
}

void AppendPlaced(std::u16string& text, std::u16string_view token, PlacedWord placed) {
  const std::u16string_view kept = token.substr(0, placed.Kept);
  // Not copied first where it holds no address's logon, as it may be long.
  if (!kept.empty())
    text.append(kept.find(u'@') == kept.npos ? kept : Common::MaskAddressPassword(kept));
  if (placed.Masked)
    text.append(Mask);
}

/// Whether the word shows as typed where it was placed, told without making what shows of it.
bool ShowsAsTyped(std::u16string_view token, PlacedWord placed) {
  const std::u16string_view kept = token.substr(0, placed.Kept);
  const std::u16string_view rest = token.substr(kept.size());
  return (placed.Masked ? rest == Mask : rest.empty()) && !Common::FindAddressPassword(kept);
}

/// Keeps back a part of a value, but the one kept last again, also as a request may carry it: an
/// archive's name without its extension ("x=pw.lmb" names "x=pw"), a template's brackets as a
/// backup sends them ("%x%").
void KeepPart(std::vector<std::u16string>& parts, std::u16string_view part) {
  if (part.empty() || (!parts.empty() && parts.back() == part))
    return;
  parts.emplace_back(part);
  if (const std::u16string_view read = WithoutArchiveExtension(part);
      !read.empty() && read.size() < part.size())
    parts.emplace_back(read);
  if (part.find_first_of(u"[]") != part.npos)
    parts.push_back(WithTemplateVariablesSent(part));
}

/// Where what follows the part that shows of a text as `shown` starts: at 0 where that is '*', at
/// the end where it shows whole.
std::size_t FindPastShown(std::u16string_view text, std::u16string_view shown) {
  const std::u16string_view kept = shown.substr(0, shown.size() - Mask.size());
  return shown.ends_with(Mask) && text.starts_with(kept) ? kept.size() : text.size();
}

/// Keeps back the text from `at` (KeepPart). A service's text is searched for what stands as a
/// word, so where `at` falls inside a word, as where a mark that combines with the letter before it
/// starts the part, or where the reader took quotes out of the word, the word is kept back from its
/// start too: "password\u0301pw" of "x--password\u0301pw", "passwordpw" of "x--password\"pw\"".
void KeepFrom(std::vector<std::u16string>& parts, std::u16string_view text, std::size_t at) {
  const auto inWord = [&](std::size_t index) { return Common::RunsOnWord(text[index]); };
  KeepPart(parts, text.substr(at));
  if (at == 0 || at == text.size() || !inWord(at) || !inWord(at - 1))
    return;
  std::size_t word = at - 1;
  while (word > 0 && inWord(word - 1))
    --word;
  KeepPart(parts, text.substr(word));
}

/// `secrets` and those that the options give, as the options read them (KeepShownLine).
std::vector<std::u16string> GetLineSecrets(const Por::Array& options,
                                           std::vector<std::u16string> secrets) {
  for (const Por::Unit& option : options) {
    const Por::Unit* written = option.FindProperty(CommandTree::Written);
    if (!written || option.HasProperty(CommandTree::MayBeSecret))
      continue;
    const DeclaredSecret* declared = FindDeclaredSecret(GetOptionSpelling(option));
    const ArgumentForm form = GetWrittenForm(option);
    std::vector<std::u16string> members;  // Of all its texts: "--credentials al pw" as "al,pw".
    for (const Por::Unit& text : written->As<Por::Array>()) {
      const std::u16string& raw = text.As<std::u16string>();
      // A text with no address, nor a variable that its form expands, is not read again.
      if (!declared && Common::FindUnit(raw, u'@') == raw.npos &&
          (form == ArgumentForm::CommandLine || Common::FindUnit(raw, u'%') == raw.npos))
        continue;
      WrittenValue read;
      try {
        read = ReadWrittenValue(raw, form);
      } catch (const Common::Error&) {
        continue;  // Refused where its option reads it.
      }
      // A path is one text, commas and all, and a list of addresses is each of them.
      AddAddressPassword(secrets, read.Text);
      for (std::u16string& member : read.Members) {
        AddAddressPassword(secrets, member);
        if (declared)
          members.push_back(std::move(member));
      }
    }
    if (members.empty())
      continue;
    const std::size_t password = declared->ValuesUpToPassword - 1;
    const std::size_t comma = members.back().find(u',');
    if (password < members.size())
      std::ranges::move(GetPasswordForms(std::span(members).subspan(password)),
                        std::back_inserter(secrets));
    else if (comma != std::u16string::npos)  // As it was meant: "al,pw" in quotes.
      std::ranges::move(GetPasswordForms(std::vector{members.back().substr(comma + 1)}),
                        std::back_inserter(secrets));
  }
  return secrets;
}

}  // namespace

std::u16string MaskValue(std::u16string_view value) {
  return ShowPlaced(value, PlaceValue(0, value));
}

PlacedWord WordPlacer::Place(std::u16string_view token) {
  CutList = false;
  if (InCommand && Utils::StartsWithLetter(token) && Utils::IsIdentifier(token)) {
    if (CommandWords > 0) {
      --CommandWords;
    } else {
      // The first word past those of the command is placed by no option.
      InCommand = false;
      HideValues(0, /*bySecret=*/false);
    }
    return {Place::Shown, token.size(), false};
  }
  InCommand = false;
  const bool isDash = Utils::StartsWithDash(token);
  const auto hide = [&](Taken as) { return PlacedWord{Place::Hidden, 0, !token.empty(), as}; };
  // Where a password is still to come, "-abc", or "--abc" that names no option of the command, is
  // more likely that password than an option.
  if ((Hides == Hiding::Values || Hides == Hiding::SecretValues) &&
      (!isDash ||
       (AwaitedValues > 0 && (!Utils::StartsWithDoubleDash(token) || !IsWellFormedOption(token) ||
                              NotTaken(OptionName(token)))))) {
    AwaitedValues -= std::min(AwaitedValues, CountValues(token));
    if (!isDash) {
      // An option written wrong awaits its own values: "--arc=a x--credentials al -pw".
      if (IsUnplacedWord(token, /*nextIsValue=*/true)) {
        AwaitedValues = std::max(AwaitedValues, AwaitedBy(token));
        Hides = Hiding::SecretValues;
      }
      return hide(Hides == Hiding::SecretValues && Reads != Reading::Plain ? Taken::SecretValue
                                                                           : Taken::Plain);
    }
    if (Hides == Hiding::SecretValues && Reads == Reading::Declared)
      return hide(Taken::SecretValue);
    // The reader takes it as an option, whose values are a secret's where it stands in a secret's
    // place or is no option of the command.
    Reads = Hides == Hiding::SecretValues || NotTaken(OptionName(token)) ? Reading::Secret
                                                                         : Reading::Plain;
    return hide(Reads == Reading::Secret ? Taken::SecretOption : Taken::Plain);
  }
  if (Hides == Hiding::Further && !isDash) {
    // An option written wrong goes on as a secret's name would: "--arc=a b x--credentials al -pw".
    if (IsUnplacedWord(token, /*nextIsValue=*/true))
      HideValues(AwaitedBy(token), /*bySecret=*/true);
    return hide(Taken::Plain);
  }
  if (IsWellFormedOption(token)) {
    const std::u16string_view name = OptionName(token);
    const std::size_t equals = std::min(token.find(u'='), token.size());
    // Its value follows the first '=': "--password==pw" gives the password "=pw".
    const std::u16string_view value = token.substr(std::min(equals + 1, token.size()));
    const std::size_t title = token.size() - value.size();
    const DeclaredSecret* declared = FindDeclaredSecret(name);
    if (declared || NotTaken(name)) {
      Next = NextWord::Further;
      Reads = declared ? Reading::Declared : Reading::Secret;
      const std::size_t awaited = declared ? declared->ValuesUpToPassword : 1;
      HideValues(awaited - std::min(awaited, CountValues(value)), declared != nullptr);
      // "--credentials al pw" shows its name alone, with no '*' for a word never typed.
      return {Place::Shown, title, equals < token.size(), Taken::SecretOption};
    }
    Hides = Hiding::None;
    Reads = Reading::Plain;
    // "--arc= pw" gives "--arc" an empty value, and "pw" as a further one.
    Next = TakesFurther && TakesFurther(name) ? NextWord::List
           : equals == token.size()           ? NextWord::Value
                                              : NextWord::Further;
    return HideAfterSecretName(PlaceValue(title, value), title, value);
  }
  if (isDash || IsUnplacedWord(token, /*nextIsValue=*/true)) {
    // An option written wrong, or inside a word ("x--pasword"): what follows may be its value.
    if (Next != NextWord::BeforeAnyOption)
      Next = NextWord::Further;
    if (isDash)
      Reads = Reading::Plain;
    HideValues(AwaitedBy(token), /*bySecret=*/true);
    return PlaceUnplaced(token);
  }
  if (Next == NextWord::Value || Next == NextWord::List) {
    if (Next == NextWord::Value)
      Next = NextWord::Further;
    return HideAfterSecretName(PlaceOwnWord(token), 0, token);
  }
  // Taken by no option, and refused, as are the words after it up to the next option.
  Hides = Hiding::Further;
  return Next == NextWord::BeforeAnyOption ? PlaceOwnWord(token, /*beforeAnyOption=*/true)
                                           : hide(Taken::Plain);
}

PlacedWord WordPlacer::HideAfterSecretName(PlacedWord placed, std::size_t start,
                                           std::u16string_view value) {
  // Any member may name one: "--include new_password pw", "--include=new_password,pw,/etc".
  const std::optional<std::size_t> after = InList() ? FindAfterSecretName(value) : std::nullopt;
  if (!after)
    return placed;
  HideFurther();
  return CutAt(placed, start + *after);
}

void WordPlacer::HideValues(std::size_t awaited, bool bySecret) {
  Hides = bySecret ? Hiding::SecretValues : Hiding::Values;
  AwaitedValues = awaited;
}

void WordPlacer::StartFile() {
  InCommand = false;
  Next = NextWord::BeforeAnyOption;
  Reads = Reading::Plain;
  if (Hides == Hiding::Further)
    Hides = Hiding::None;
}

std::u16string ShowPlaced(std::u16string_view token, PlacedWord placed) {
  std::u16string shown;
  AppendPlaced(shown, token, placed);
  return shown;
}

void LinePlacing::Reserve(std::span<const std::u16string> tokens) {
  std::size_t size = tokens.size();
  for (const std::u16string& token : tokens)
    size += token.size();
  Text.reserve(size);
}

PlacedWord LinePlacing::Place(std::u16string_view token, bool ofLine, ArgumentForm form) {
  PlacedWord placed = Placer.Place(token);
  const std::size_t equals = Utils::StartsWithDash(token) ? token.find(u'=') : 0;
  const std::size_t start = equals == 0 ? 0 : equals + 1;
  const std::u16string_view typed = token.substr(std::min(start, token.size()));
  if (form == ArgumentForm::CommandLine || placed.Where == Place::Hidden || equals == token.npos ||
      ReadsAsTyped(typed, form))
    return Write(token, placed, ofLine);
  // What a value keeps back as its form reads it (its quotes out, its variables in place), and with
  // its variables in place but its quotes as typed, which end a name ("%V%\"pw\""), it keeps back
  // as typed too, and a member that so reads as a secret's name hides the words after it.
  // One of too many members is refused here as where its option reads it.
  for (const auto& [text, reading] :
       {std::pair{ReadWrittenValue(typed, form).Text, form},
        std::pair{ExpandEnvironmentVariables(typed), ArgumentForm::Document}}) {
    const auto named = Placer.PlacedInList() ? FindAfterSecretName(text) : std::nullopt;
    if (named)
      Placer.HideFurther();
    if (const std::size_t kept = std::min(KeptOfValue(text), named.value_or(text.size()));
        kept < text.size())
      placed = CutAt(placed, start + FindTypedPlace(typed, kept, reading));
  }
  return Write(token, placed, ofLine);
}

PlacedWord LinePlacing::NameFile(std::u16string_view token, bool ofLine) {
  return Write(token, PlaceValue(0, token), ofLine);
}

PlacedWord LinePlacing::Write(std::u16string_view token, PlacedWord placed, bool ofLine) {
  if (!ofLine)
    return placed;
  const std::size_t index = WordCount++;
  // A secret that was empty is no word of the line shown.
  if (placed.Where == Place::Shown || !token.empty()) {
    if (std::exchange(Started, true))
      Text += u' ';
    AppendPlaced(Text, token, placed);
  }
  if (!ShowsAsTyped(token, placed))
    ShownAt::Add(Words, index, ShowPlaced(token, placed));
  return placed;
}

std::optional<std::u16string> ShowPlacedValue(std::u16string_view token, PlacedWord placed,
                                              std::size_t start) {
  if (ShowsAsTyped(token, placed))
    return std::nullopt;
  std::u16string shown = ShowPlaced(token, placed);
  if (placed.Where == Place::Shown)  // The name before the value shows as typed.
    shown.erase(0, std::min(start, shown.size()));
  return shown;
}

std::vector<std::u16string> ShowMembers(std::u16string_view written, std::u16string_view shown,
                                        std::span<const std::u16string> members,
                                        ArgumentForm form) {
  std::vector<std::u16string> shownMembers(members.size(), std::u16string(Mask));
  const std::u16string_view kept =
      shown.substr(0, shown.size() - (shown.ends_with(Mask) ? Mask.size() : 0));
  // Where the part that shows masks an address's password, the members are found in the text
  // with its passwords so masked, each member masked alike: "ftp://u:*@h/a,new_password,*".
  const bool masked = !written.starts_with(kept);
  const std::u16string maskedText = masked ? Common::MaskAddressPassword(written) : u"";
  const std::u16string_view text = masked ? maskedText : written;
  const bool keptAsTyped = text.starts_with(kept);
  std::size_t cursor = 0;
  bool lost = false;
  for (std::size_t index = 0; shown != Mask && index < members.size(); ++index) {
    const std::u16string maskedMember = masked ? Common::MaskAddressPassword(members[index]) : u"";
    const std::u16string_view member = masked ? maskedMember : members[index];
    const std::size_t at = keptAsTyped ? text.find(member, cursor) : text.npos;
    if (at != text.npos)
      cursor = at + member.size();
    lost = lost || at == text.npos;
    if (at == text.npos || cursor <= kept.size())
      shownMembers[index] = MaskValue(members[index]);
    else if (at < kept.size())
      shownMembers[index] = std::u16string(text.substr(at, kept.size() - at)).append(Mask);
  }
  // A member that the reader reads otherwise than typed, its quotes out or its variables in place
  // ("/a/new_password\"pw\"" as "/a/new_passwordpw"), shows what the part that shows reads as.
  // No part has more members than the text, which was read.
  const WrittenValue part = lost && keptAsTyped && !masked && shown.ends_with(Mask)
                                ? ReadWrittenValue(kept, form)
                                : WrittenValue();
  for (std::size_t index = 0; !part.Members.empty() && index < members.size(); ++index) {
    const std::u16string_view read =
        index < part.Members.size() ? std::u16string_view(part.Members[index]) : u"";
    // What the part reads as shows as a value does: a variable may give "--password pw".
    std::u16string shownPart = MaskValue(read);
    if (!shownPart.ends_with(Mask))
      shownPart.append(Mask);
    if (members[index] != read)
      shownMembers[index] = members[index].starts_with(read) ? shownPart : std::u16string(Mask);
  }
  return shownMembers;
}

std::u16string ShowListText(std::u16string_view text) {
  return ShowPlaced(text,
                    CutAt(PlaceValue(0, text), FindAfterSecretName(text).value_or(text.size())));
}

std::u16string ShowRefused(std::u16string_view token, PlacedWord placed) {
  return ShowCharacters(ShowPlaced(token, placed));
}

std::u16string ShowRefusedOptionName(std::u16string_view token) {
  const std::u16string_view name = token.substr(0, token.find(u'='));
  return ShowCharacters(
      Utils::ToLower(Utils::TrimLeadingAnyOf(ShowPlaced(name, PlaceUnplaced(name)), u"-")));
}

void LinePlacing::KeepBack(std::u16string_view value, const std::optional<std::u16string>& shown,
                           ArgumentForm form, bool ownWord) {
  const std::size_t before = KeptBack.size();
  const bool whole = shown == Mask;
  // What the place keeps back of a text read, by the rules of a value or of a word of its own,
  // and that as a path reads ("/srv/x--password=pw//sub/../" as "/srv/x--password=pw").
  const auto keepBack = [&](std::u16string_view text) {
    const std::size_t kept = whole ? 0 : ownWord ? PlaceOwnWord(text).Kept : KeptOfValue(text);
    KeepFrom(KeptBack, text, kept);
    if (const std::u16string_view part = text.substr(kept);
        !whole && part.find_first_of(u"/\\") != part.npos)
      KeepPart(KeptBack, Utils::ReadPathNames(part, u"/\\"));
  };
  keepBack(value);
  if (shown && !whole)
    KeepFrom(KeptBack, value, FindPastShown(value, *shown));
  // A variable's text ("%A%" holding "x --password=pw") is kept back by the same rules.
  if (KeptBack.size() == before && (form == ArgumentForm::CommandLine || ReadsAsTyped(value, form)))
    return;
  // One of too many members is refused here as where its option reads it.
  const WrittenValue read = ReadWrittenValue(value, form);
  // Each member and the text as read, as a request carries them: what does not show of each
  // ("/etc,PASSWORD:pw", "x--passwordpw" of "x--password\"pw\""), and how it shows, for a trace.
  const auto keepRead = [&](std::span<const std::u16string> texts) {
    std::ranges::for_each(texts, keepBack);
    std::vector<std::u16string> shownTexts;
    if (shown)
      shownTexts = ShowMembers(value, *shown, texts, form);
    for (std::size_t index = 0; index < shownTexts.size(); ++index) {
      if (!whole)
        KeepFrom(KeptBack, texts[index], FindPastShown(texts[index], shownTexts[index]));
      if (shownTexts[index] != texts[index])
        ShownReads.insert(ShownReads.end(), {texts[index], std::move(shownTexts[index])});
    }
  };
  if (read.Members.size() > 1)
    keepRead(read.Members);
  if (read.Text == value)
    return;
  keepRead(std::span(&read.Text, 1));
  // A text that reads otherwise shows as a list's value that no placing saw (ShowListText), as a
  // member that a variable gives or a quoted part may name a secret's option as one typed does.
  const std::size_t after = FindAfterSecretName(read.Text).value_or(read.Text.size());
  KeepFrom(KeptBack, read.Text, after);
  for (const auto member : std::views::split(std::u16string_view(read.Text).substr(after), u','))
    KeepPart(KeptBack, std::u16string_view(member.begin(), member.end()));
}

void LinePlacing::KeepAddressPassword(std::u16string_view text) {
  AddAddressPassword(Secrets, text);
}

void LinePlacing::KeepShownLine(Por::Unit& command, const Por::Array& options) {
  const auto set = [&](Por::Name name, std::vector<std::u16string> texts) {
    if (!texts.empty())
      command.Set(name, Por::Array(std::make_move_iterator(texts.begin()),
                                   std::make_move_iterator(texts.end())));
  };
  set(CommandTree::KeptBack, std::move(KeptBack));
  set(CommandTree::ShownReads, std::move(ShownReads));
  set(CommandTree::LineSecrets, GetLineSecrets(options, std::move(Secrets)));
}

std::vector<std::u16string> MaskEachArgument(std::span<const std::u16string> tokens,
                                             const OptionNameCheck& isTaken) {
  WordPlacer placer(isTaken, AllWords);
  std::vector<std::u16string> shown;
  shown.reserve(tokens.size());
  for (const std::u16string& token : tokens)
    shown.push_back(ShowPlaced(token, placer.Place(token)));
  return shown;
}

std::vector<std::u16string> ShowLineWords(std::span<const std::u16string> typed,
                                          const Por::Unit& command) {
  std::vector<std::u16string> shown(typed.begin(), typed.end());
  ShownAt(command.FindProperty(CommandTree::ShownWords))
      .ForEach([&](std::size_t index, const std::u16string& text) {
        if (index < shown.size())
          shown[index] = text;
      });
  return shown;
}

Common::ShownLine TakeShownLine(Por::Unit& command) {
  auto* properties = command.AsIf<Por::Composite>();
  if (!properties)
    return {};
  // Moved, not copied: what a line of some MiB keeps back may be as long.
  const auto take = [&](Por::Name name) {
    std::vector<std::u16string> texts;
    if (Por::Unit* found = properties->Find(name)) {
      for (Por::Unit& text : found->As<Por::Array>())
        texts.push_back(std::move(text.As<std::u16string>()));
    }
    properties->Remove(name);
    return texts;
  };
  return {take(CommandTree::KeptBack), take(CommandTree::LineSecrets),
          take(CommandTree::ShownReads)};
}

}  // namespace CommandLine
