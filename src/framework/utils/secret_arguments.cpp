#include "framework/utils/secret_arguments.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <ranges>
#include <utility>

#include <unicode/uchar.h>

#include "base/common/address_password.h"
#include "base/common/characters.h"
#include "base/common/text_conversion.h"
#include "base/common/unit_search.h"
#include "framework/utils/archive_extension.h"
#include "framework/utils/archive_template.h"
#include "framework/utils/argument_text.h"
#include "framework/utils/command_tree.h"
#include "framework/utils/credential_values.h"
#include "framework/utils/secret_names.h"
#include "framework/utils/string_utils.h"

namespace CommandLine {
namespace {

constexpr std::u16string_view Mask = u"*";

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

/// A word that the reader takes as one of a command's.
bool IsCommandWord(std::u16string_view token) {
  return Utils::StartsWithLetter(token) && Utils::IsIdentifier(token);
}

/// The declaration of the secret's option of the name, in any letter case, if it is one of
/// SecretOptionNames: credentials awaits a user name and then a password.
const DeclaredSecret* FindDeclaredSecret(std::u16string_view name) {
  const auto found = std::ranges::find_if(SecretOptionNames, [&](const DeclaredSecret& secret) {
    return std::ranges::equal(name, secret.Name, {}, Common::ToAsciiLower<char16_t>);
  });
  return found == std::ranges::end(SecretOptionNames) ? nullptr : &*found;
}

/// The values of a list, but for its empty members, counted where they lie: the value of a long
/// line is not copied to be counted.
std::size_t CountValues(std::u16string_view text) {
  std::size_t count = 0;
  for (const auto value : std::views::split(text, u','))
    count += std::ranges::empty(value) ? 0 : 1;
  return count;
}

/// Adds the password of the address that the text is, if any: what the mask takes out of it.
void AddAddressPassword(std::vector<std::u16string>& secrets, std::u16string_view text) {
  if (Common::FindUnit(text, u'@') == text.npos)
    return;
  const std::u16string masked = Common::MaskAddressPassword(text);
  const auto front = std::ranges::mismatch(text, masked);
  const auto back = std::mismatch(text.rbegin(), std::make_reverse_iterator(front.in1),
                                  masked.rbegin(), std::make_reverse_iterator(front.in2));
  if (masked != text)
    secrets.emplace_back(front.in1, back.first.base());
}

/// How many values a word that no option places awaits after it, as the option that it was meant
/// as would, less those given in it after its '=': no declaration tells it, so a name that holds
/// "cred", as a mistyped credentials does, awaits a user and a password, anything else one.
std::size_t AwaitedBy(std::u16string_view token) {
  const std::size_t equals = token.find(u'=');
  const std::u16string_view values =
      equals == token.npos ? std::u16string_view() : token.substr(equals + 1);
  const std::size_t awaited = Utils::ContainsIgnoreCase(u"cred", token.substr(0, equals)) ? 2 : 1;
  return awaited - std::min(awaited, CountValues(values));
}

/// Whether the character parts a name from its value: a '=' or a ':', of any width or form.
inline bool PartsNameFromValue(char16_t unit) {
  return IsFormOf(unit, u'=') || IsFormOf(unit, u':');
}

/// How many units of a value are shown: all but what follows a dash of any width (FindAfterDash)
/// and then a '=' or a ':' of any width, whatever stands between them ("docs--x=*"), or a name
/// that may be a secret's (MayNameSecret) and whatever follows it ("cmd --password*",
/// "x--password=*").
std::size_t KeptOfValue(std::u16string_view value) {
  std::size_t after = FindAfterDash(value);
  if (after == value.npos)
    return value.size();
  std::size_t kept =
      std::find_if(value.begin() + after, value.end(), PartsNameFromValue) - value.begin() + 1;
  // A name ends at a blank, a '=' or a ':' of any width, a ',' or the end of the text.
  const auto endsName = [](char16_t unit) {
    return unit == u',' || PartsNameFromValue(unit) || u_isUWhiteSpace(unit);
  };
  for (; after < std::min(kept, value.size());) {
    const std::size_t end =
        std::find_if(value.begin() + after, value.end(), endsName) - value.begin();
    if (MayNameSecret(value.substr(after, end - after)))
      return std::min(kept, end < value.size() && PartsNameFromValue(value[end]) ? end + 1 : end);
    const std::size_t next = FindAfterDash(value.substr(end));
    if (next == value.npos)
      break;
    after = end + next;
  }
  return std::min(kept, value.size());
}

PlacedWord PlaceValue(std::size_t before, std::u16string_view value) {
  const std::size_t kept = KeptOfValue(value);
  return {Place::Shown, before + kept, kept < value.size()};
}

/// A word of its own, where it is shown, shows no more than its first '=' of any width, as an
/// option written without its dashes would give its value there ("password=*"); a word before any
/// option, which no option takes, no more than its first ':' either ("password:*", "C:*"). A path
/// shows as typed ("/Mnt/A").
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

/// Of a value of an option that reads a list: the first member that may name a secret's option,
/// whole or as the last part of a path ("/mnt/new_password"), keeps back what follows its first
/// '=' or ':' ("/etc,PASSWORD:*"), or where it has none, the members after it
/// ("/etc,new_password,*"). Where what it keeps back starts, none where no member may name one.
std::optional<std::size_t> FindAfterSecretName(std::u16string_view value) {
  for (std::size_t from = 0;;) {
    // Where the member ends, where its name ends, and the last slash of either kind in the name,
    // told in one reading of its units, as a list may hold thousands of members.
    std::size_t comma = from;
    std::size_t nameEnd = value.npos;
    std::size_t slash = value.npos;
    for (; comma < value.size() && value[comma] != u','; ++comma) {
      if (nameEnd != value.npos)
        continue;
      if (PartsNameFromValue(value[comma]))
        nameEnd = comma;
      else if (value[comma] == u'/' || value[comma] == u'\\')
        slash = comma;
    }
    const std::size_t end = std::min(nameEnd, comma);
    const std::u16string_view name = value.substr(from, end - from);
    if (MayNameSecret(name) ||
        (slash != value.npos && MayNameSecret(value.substr(slash + 1, end - slash - 1))))
      return end < comma ? end + 1 : std::min(comma + 1, value.size());
    if (comma == value.size())
      return std::nullopt;
    from = comma + 1;
  }
}

bool IsHidden(PlacedWord placed) {
  return placed.Where == Place::Hidden || placed.Where == Place::Further;
}

void AppendPlaced(std::u16string& text, std::u16string_view token, PlacedWord placed) {
  if (IsHidden(placed)) {
    text.append(Mask);
    return;
  }
  const std::u16string_view kept = token.substr(0, placed.Kept);
  if (kept.find(u'@') == kept.npos)
    text.append(kept);  // Holds no address's logon: not copied first, as it may be long.
  else
    text.append(Common::MaskAddressPassword(kept));
  if (placed.Masked)
    text.append(Mask);
}

/// Whether the word shows as typed where it was placed, told without making what shows of it.
bool ShowsAsTyped(std::u16string_view token, PlacedWord placed) {
  if (IsHidden(placed))
    return token.empty() || token == Mask;
  const std::u16string_view kept = token.substr(0, placed.Kept);
  const std::u16string_view rest = token.substr(kept.size());
  if (placed.Masked ? rest != Mask : !rest.empty())
    return false;
  return kept.find(u'@') == kept.npos || Common::MaskAddressPassword(kept) == kept;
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
          members.emplace_back(Utils::TrimLeadingAnyOf(member, u"="));
      }
    }
    if (members.empty())
      continue;
    // Decrypted, and also as written; none where the option refuses it, as nothing carried it.
    const std::size_t password = declared->ValuesUpToPassword - 1;
    std::u16string taken;
    if (password < members.size()) {
      try {
        taken = ExtractPasswordOption(std::span(members).subspan(password));
      } catch (const Common::Error&) {
        continue;
      }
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

}  // namespace

std::u16string MaskValue(std::u16string_view value) {
  return ShowPlaced(value, PlaceValue(0, value));
}

PlacedWord WordPlacer::Place(std::u16string_view token) {
  PlacedWord placed = PlaceWord(token);
  const bool hidden = placed.Where == Place::Hidden;
  // A value that a secret's declared name, or a word written as an option that no reader reads
  // as one, awaits, where that of an option that the command does not take is only kept back.
  const bool secret = hidden && AwaitingSecret;
  if (!Utils::StartsWithDash(token) || (secret && ReadsDeclared)) {
    placed.As = secret && ReadsSecret ? Taken::SecretValue : Taken::Plain;
    return placed;
  }
  // The reader takes it as the option whose values the words after it are: one placed as a
  // secret's by its name, or by what it stands after, unless the command takes it.
  ReadsDeclared = placed.Where == Place::SecretOption && AwaitingSecret;
  ReadsSecret = secret || placed.Where == Place::SecretOption ||
                (hidden && IsTaken && !IsTaken(Argument(token).Name));
  placed.As = ReadsSecret ? Taken::SecretOption : Taken::Plain;
  return placed;
}

PlacedWord WordPlacer::PlaceWord(std::u16string_view token) {
  if (InCommand) {
    if (IsCommandWord(token) && CommandWords > 0) {
      --CommandWords;
      return {Place::Shown, token.size(), false};
    }
    InCommand = false;
    // A word past those of the command is placed by no option: it is shown as one, and the
    // words after it are kept back up to the next option.
    if (IsCommandWord(token)) {
      HideValues(0, /*bySecret=*/false);
      return {Place::Shown, token.size(), false};
    }
  }
  const bool isDash = Utils::StartsWithDash(token);
  // A word that is no option goes on with the secret before it; and where the password is still
  // to come, "-abc", or "--abc" that names no option of the command, is more likely that password
  // than an option.
  const auto isKnownOption = [&] {
    return IsWellFormedOption(token) && (!IsTaken || IsTaken(Argument(token).Name));
  };
  if (Hiding && !FurtherOnly &&
      (!isDash ||
       (AwaitedValues > 0 && (!Utils::StartsWithDoubleDash(token) || !isKnownOption())))) {
    AwaitedValues -= std::min(AwaitedValues, CountValues(token));
    // An option written wrong among them awaits its own values: "--arc=docs x--credentials al -pw".
    if (!isDash && IsUnplacedWord(token, /*nextIsValue=*/true)) {
      AwaitedValues = std::max(AwaitedValues, AwaitedBy(token));
      AwaitingSecret = true;
    }
    return {Place::Hidden, 0, !token.empty()};
  }
  if (Hiding && !isDash) {
    // Among further words, one written as an option that no reader reads as one goes on as a
    // secret's name would: "--arc=a b x--credentials al -pw".
    if (IsUnplacedWord(token, /*nextIsValue=*/true))
      HideValues(AwaitedBy(token), /*bySecret=*/true);
    return {Place::Further, 0, !token.empty()};
  }
  if (IsWellFormedOption(token)) {
    const Argument option(token);
    AfterOption = true;
    FurtherOnly = false;
    FurtherTaken = false;
    // The value of an option that the command does not take is kept back, whatever its name: it
    // may be a mistyped password ("--pasword", "--pw"), and nothing reads it.
    const DeclaredSecret* declared = FindDeclaredSecret(option.Name);
    if (declared || (IsTaken && !IsTaken(option.Name))) {
      AwaitsValue = false;
      const std::size_t awaited = declared ? declared->ValuesUpToPassword : 1;
      HideValues(awaited - std::min(awaited, CountValues(option.Value)), declared != nullptr);
      // "--credentials al pw" is its name alone, and its values are words of their own, each
      // shown as '*': a '*' stuck to the name would show a word that was never typed.
      const bool holdsValue = option.Title.size() < token.size() || token.find(u'=') != token.npos;
      return {Place::SecretOption, option.Title.size(), holdsValue};
    }
    Hiding = false;
    AwaitedValues = 0;
    // "--arc= pw" gives "--arc" an empty value, and "pw" as a further one.
    AwaitsValue = token.find(u'=') == token.npos;
    FurtherTaken = TakesFurther && TakesFurther(option.Name);
    return HideAfterSecretName(PlaceValue(option.Title.size(), option.Value), option.Title.size(),
                               option.Value);
  }
  if (isDash || IsUnplacedWord(token, /*nextIsValue=*/true)) {
    // An option written wrong, or inside a word ("x--pasword"): what follows may be its value.
    AwaitsValue = false;
    FurtherTaken = false;
    HideValues(AwaitedBy(token), /*bySecret=*/true);
    return PlaceUnplaced(token);
  }
  if (!AfterOption) {
    // Taken by no option, and refused: nor are the words after it, up to the next option
    // ("x+y new_password pw").
    HideFurther();
    return PlaceOwnWord(token, /*beforeAnyOption=*/true);
  }
  // The first value of an option written without one after its '=', or a further value that the
  // option takes.
  if (std::exchange(AwaitsValue, false) || FurtherTaken)
    return HideAfterSecretName(PlaceOwnWord(token), 0, token);
  HideFurther();
  return {Place::Further, 0, !token.empty()};
}

PlacedWord WordPlacer::HideAfterSecretName(PlacedWord placed, std::size_t start,
                                           std::u16string_view value) {
  // Any of its members, as the first value of a list may name a secret's option as well as a
  // further one: "--include new_password pw", "--include=/etc,new_password pw",
  // "--include=new_password,pw,/etc".
  // Where the command is not known yet, any option may be one that reads a list. The words after
  // a member that may name a secret, up to the next option, may be its password.
  const std::optional<std::size_t> after = InList() ? FindAfterSecretName(value) : std::nullopt;
  if (!after)
    return placed;
  FurtherTaken = false;
  HideFurther();
  return start + *after < placed.Kept ? PlacedWord{placed.Where, start + *after, true} : placed;
}

void WordPlacer::HideValues(std::size_t awaited, bool bySecret) {
  Hiding = true;
  FurtherOnly = false;
  AwaitingSecret = bySecret;
  AwaitedValues = awaited;
}

void WordPlacer::HideFurther() {
  Hiding = true;
  FurtherOnly = true;
}

void WordPlacer::StartFile() {
  // Its words before its first option stand before any option, but where a secret awaits them.
  InCommand = false;
  AfterOption = false;
  AwaitsValue = false;
  FurtherTaken = false;
  Hiding = Hiding && !FurtherOnly;
  FurtherOnly = false;
  ReadsSecret = false;
  ReadsDeclared = false;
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

PlacedWord LinePlacing::Place(std::u16string_view token, bool ofLine) {
  const PlacedWord placed = Placer.Place(token);
  if (ofLine)
    Write(token, placed);
  return placed;
}

PlacedWord LinePlacing::NameFile(std::u16string_view token, bool ofLine) {
  const PlacedWord placed = PlaceValue(0, token);
  if (ofLine)
    Write(token, placed);
  return placed;
}

void LinePlacing::Write(std::u16string_view token, PlacedWord placed) {
  const std::size_t index = WordCount++;
  // A secret that was empty is no word of the line shown, and stays empty as a word of its own.
  const bool dropped = IsHidden(placed) && token.empty();
  if (!dropped) {
    if (std::exchange(Started, true))
      Text += u' ';
    AppendPlaced(Text, token, placed);
  }
  if (!ShowsAsTyped(token, placed))
    ShownAt::Add(Words, index, dropped ? std::u16string() : ShowPlaced(token, placed));
}

std::optional<std::u16string> ShowPlacedValue(std::u16string_view token, PlacedWord placed,
                                              std::size_t start) {
  if (ShowsAsTyped(token, placed))
    return std::nullopt;
  if (IsHidden(placed))
    return std::u16string(Mask);  // Shows as typed where it is empty.
  std::u16string shown = ShowPlaced(token, placed);
  // The name before the value shows as typed, so the value's part starts where it starts.
  shown.erase(0, std::min(start, shown.size()));
  return shown;
}

std::vector<std::u16string> ShowMembers(std::u16string_view written, std::u16string_view shown,
                                        std::span<const std::u16string> members) {
  std::vector<std::u16string> shownMembers(members.size(), std::u16string(Mask));
  const std::u16string_view kept =
      shown.substr(0, shown.size() - (shown.ends_with(Mask) ? Mask.size() : 0));
  const bool keptAsTyped = written.starts_with(kept);
  std::size_t cursor = 0;
  for (std::size_t index = 0; shown != Mask && index < members.size(); ++index) {
    const std::size_t at = keptAsTyped ? written.find(members[index], cursor) : written.npos;
    if (at != written.npos)
      cursor = at + members[index].size();
    if (at == written.npos || cursor <= kept.size())
      shownMembers[index] = MaskValue(members[index]);
    else if (at < kept.size())
      shownMembers[index] = std::u16string(written.substr(at, kept.size() - at)).append(Mask);
  }
  return shownMembers;
}

std::u16string ShowListText(std::u16string_view text) {
  std::u16string masked = MaskValue(text);
  const std::size_t kept = FindAfterSecretName(text).value_or(text.size());
  if (kept >= text.size())
    return masked;
  // Whichever keeps back more: a member may show as typed where MaskValue keeps its end back.
  const std::size_t maskedKept = masked == text ? text.size() : masked.size() - Mask.size();
  return maskedKept <= kept ? masked : std::u16string(text.substr(0, kept)).append(Mask);
}

std::u16string ShowRefused(std::u16string_view token, PlacedWord placed) {
  return ShowCharacters(ShowPlaced(token, placed));
}

std::u16string ShowRefusedOptionName(std::u16string_view token) {
  const std::u16string_view name = token.substr(0, token.find(u'='));
  std::u16string shown = ShowPlaced(name, PlaceUnplaced(name));
  shown.erase(0, std::min(shown.find_first_not_of(u'-'), shown.size()));
  return ShowCharacters(Utils::ToLower(shown));
}

namespace {

/// A path as a service reads it: a run of separators of either kind as one '/', and without its
/// dot segments or a separator at either end.
std::u16string ReadAsPath(std::u16string_view text) {
  std::u16string path(text);
  std::ranges::replace(path, u'\\', u'/');
  std::u16string read;
  for (const auto each : std::views::split(path, u'/')) {
    const std::u16string_view segment(each.begin(), each.end());
    if (segment == u"..")
      read.resize(read.rfind(u'/') == read.npos ? 0 : read.rfind(u'/'));
    else if (!segment.empty() && segment != u".")
      read.append(read.empty() ? u"" : u"/").append(segment);
  }
  return read;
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

/// What follows the part that shows of a text as `shown`: all of it where that is '*'.
std::u16string_view PastShown(std::u16string_view text, std::u16string_view shown) {
  const std::u16string_view kept = shown.substr(0, shown.size() - Mask.size());
  return shown.ends_with(Mask) && text.starts_with(kept) ? text.substr(kept.size())
                                                         : std::u16string_view();
}

}  // namespace

void LinePlacing::KeepBack(std::u16string_view value, const std::optional<std::u16string>& shown,
                           ArgumentForm form, bool ownWord) {
  const std::size_t before = KeptBack.size();
  const bool whole = shown == Mask;
  // What the place keeps back of a text read, by the rules of a value or of a word of its own,
  // and that as a path reads ("/srv/x--password=pw//sub/../" as "/srv/x--password=pw").
  const auto keepBack = [&](std::u16string_view text) {
    const std::size_t kept = whole ? 0 : ownWord ? PlaceOwnWord(text).Kept : KeptOfValue(text);
    if (const std::u16string_view part = text.substr(kept); !part.empty()) {
      KeepPart(KeptBack, part);
      if (!whole && part.find_first_of(u"/\\") != part.npos)
        KeepPart(KeptBack, ReadAsPath(part));
    }
  };
  keepBack(value);
  if (shown && !whole)
    KeepPart(KeptBack, PastShown(value, *shown));
  // A variable's text ("%A%" holding "x --password=pw") is kept back by the same rules.
  if (KeptBack.size() == before &&
      (form == ArgumentForm::CommandLine || Common::FindUnit(value, u'%') == value.npos))
    return;
  WrittenValue read;
  try {
    read = ReadWrittenValue(value, form);
  } catch (const Common::Error&) {
    return;  // Refused where its option reads it.
  }
  // Each member as a request carries it, also what does not show of it ("/etc,PASSWORD:pw").
  if (read.Members.size() > 1) {
    std::ranges::for_each(read.Members, keepBack);
    if (shown && !whole) {
      const std::vector<std::u16string> shownMembers = ShowMembers(value, *shown, read.Members);
      for (std::size_t index = 0; index < read.Members.size(); ++index)
        KeepPart(KeptBack, PastShown(read.Members[index], shownMembers[index]));
    }
  }
  if (read.Text == value)
    return;
  keepBack(read.Text);
  // In a list, a member that a variable gives may name a secret's option as one typed does.
  if (Placer.InList()) {
    const std::u16string_view text = read.Text;
    const std::u16string_view rest = text.substr(FindAfterSecretName(text).value_or(text.size()));
    KeepPart(KeptBack, rest);
    for (const auto member : std::views::split(rest, u','))
      KeepPart(KeptBack, std::u16string_view(member.begin(), member.end()));
  }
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
  set(CommandTree::LineSecrets, GetLineSecrets(options, std::move(Secrets)));
}

std::vector<std::u16string> MaskEachArgument(std::span<const std::u16string> tokens,
                                             const OptionNameCheck& isTaken,
                                             std::size_t commandWords,
                                             const OptionNameCheck& takesFurther) {
  std::vector<std::u16string> shown;
  shown.reserve(tokens.size());
  LinePlacing placing(isTaken, commandWords, takesFurther);
  for (const std::u16string& token : tokens) {
    const PlacedWord placed = placing.Place(token, /*ofLine=*/false);
    // A secret that was empty stays empty.
    shown.push_back(IsHidden(placed) && token.empty() ? std::u16string()
                                                      : ShowPlaced(token, placed));
  }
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

std::u16string RenderRawCommand(std::span<const std::u16string> tokens,
                                const OptionNameCheck& isTaken, std::size_t commandWords,
                                const OptionNameCheck& takesFurther) {
  LinePlacing placing(isTaken, commandWords, takesFurther);
  placing.Reserve(tokens);
  for (const std::u16string& token : tokens)
    placing.Place(token, /*ofLine=*/true);
  return placing.TakeText();
}

Common::ShownLine TakeShownLine(Por::Unit& command) {
  auto* properties = command.AsIf<Por::Composite>();
  if (!properties)
    return {};
  // Moved, not copied: what a line of some MiB keeps back may be as long.
  const auto take = [&](Por::Name name) {
    std::vector<std::u16string> texts;
    Por::Unit* found = properties->Find(name);
    if (Por::Array* array = found ? found->AsIf<Por::Array>() : nullptr) {
      for (Por::Unit& text : *array) {
        if (auto* wide = text.AsIf<std::u16string>())
          texts.push_back(std::move(*wide));
      }
    }
    properties->Remove(name);
    return texts;
  };
  return {take(CommandTree::KeptBack), take(CommandTree::LineSecrets)};
}

}  // namespace CommandLine
