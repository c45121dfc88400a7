#include "framework/utils/secret_arguments.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <ranges>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <unicode/uchar.h>

#include "base/common/address_password.h"
#include "base/common/characters.h"
#include "base/common/text_conversion.h"
#include "data/por/masked_copy.h"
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

/// The value of an option that the command does not take is kept back, whatever its name: it may
/// be a mistyped password ("--pasword", "--pw"), and nothing reads it.
bool HoldsSecret(std::u16string_view optionName, const OptionNameCheck& isTaken) {
  return FindDeclaredSecret(optionName) || (isTaken && !isTaken(optionName));
}

/// Whether the text holds an '@', as an address with its logon does, or a '%', which may begin a
/// variable that holds one: told eight units at a time.
bool MayHoldAddress(std::u16string_view text) {
  std::size_t index = 0;
#if defined(__SSE2__)
  constexpr std::size_t Block = sizeof(__m128i) / sizeof(char16_t);
  for (; index + Block <= text.size(); index += Block) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + index));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(u'@')),
                                       _mm_cmpeq_epi16(units, _mm_set1_epi16(u'%')))) != 0)
      return true;
  }
#endif
  return std::ranges::any_of(text.substr(index),
                             [](char16_t unit) { return unit == u'@' || unit == u'%'; });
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

/// Adds the password of the address that the text is, if it holds one, to `secrets`.
void AddAddressPassword(std::vector<std::u16string>& secrets, std::u16string_view text) {
  if (text.find(u'@') == text.npos)
    return;
  if (const std::u16string masked = Common::MaskAddressPassword(text); masked != text)
    secrets.emplace_back(GetMaskedPart(text, masked));
}

ArgumentForm GetWrittenForm(const Por::Unit& option) {
  const Por::Unit* form = option.FindProperty(CommandTree::Form);
  if (!form)
    return ArgumentForm::CommandLine;
  return form->As<std::u16string>() == u"Line" ? ArgumentForm::Line : ArgumentForm::Document;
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

/// Where the name that begins at `from` ends: at a blank, a '=' or a ':' of any width, a ',' or the
/// end of the text.
std::size_t EndOfName(std::u16string_view value, std::size_t from) {
  const auto ends = [](char16_t unit) {
    return unit == u',' || PartsNameFromValue(unit) || u_isUWhiteSpace(unit);
  };
  return std::find_if(value.begin() + from, value.end(), ends) - value.begin();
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
  for (; after < std::min(kept, value.size());) {
    const std::size_t end = EndOfName(value, after);
    if (MayNameSecret(value.substr(after, end - after)))
      return std::min(kept, end < value.size() && PartsNameFromValue(value[end]) ? end + 1 : end);
    const std::size_t next = FindAfterDash(value.substr(end));
    if (next == value.npos)
      break;
    after = end + next;
  }
  return std::min(kept, value.size());
}

PlacedWord PlaceValue(Place where, std::size_t before, std::u16string_view value) {
  const std::size_t kept = KeptOfValue(value);
  return {where, before + kept, kept < value.size()};
}

/// A word of its own, where it is shown, shows no more than its first '=' of any width, as an
/// option written without its dashes would give its value there ("password=*"); a word before any
/// option, which no option takes, no more than its first ':' either ("password:*", "C:*"). A path
/// shows as typed ("/Mnt/A").
PlacedWord PlaceOwnWord(Place where, std::u16string_view word) {
  const PlacedWord placed = PlaceValue(where, 0, word);
  for (std::size_t index = 0; index < placed.Kept; ++index) {
    if (where == Place::Stray ? PartsNameFromValue(word[index]) : IsFormOf(word[index], u'='))
      return {where, index + 1, true};
  }
  return placed;
}

PlacedWord PlaceUnplaced(std::u16string_view word) {
  const UnplacedShown shown = ShowUnplacedWord(word);
  return {Place::Unplaced, shown.Kept, shown.Masked};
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

Por::Array* FindArray(Por::Composite& properties, Por::Name name) {
  Por::Unit* found = properties.Find(name);
  return found ? found->AsIf<Por::Array>() : nullptr;
}

/// Writes each text of `shown` (ShownAt) in the place of the text of `texts` at its index, and
/// removes `shown`.
void ShowInPlace(Por::Composite& properties, Por::Name shown, Por::Array* texts) {
  const Por::Unit* shownTexts = properties.Find(shown);
  if (!shownTexts)
    return;
  ShownAt(shownTexts).ForEach([&](std::size_t index, const std::u16string& text) {
    if (texts && index < texts->size())
      (*texts)[index] = text;
  });
  properties.Remove(shown);
}

/// Shows each text of the tree as placed: what the parser placed as it placed it, the rest with
/// the passwords of its addresses masked.
void ShowAsPlaced(Por::Unit& unit) {
  if (auto* text = unit.AsIf<std::u16string>()) {
    *text = Common::MaskAddressPassword(*text);
  } else if (auto* elements = unit.AsIf<Por::Array>()) {
    for (Por::Unit& element : *elements)
      ShowAsPlaced(element);
  } else if (auto* properties = unit.AsIf<Por::Composite>()) {
    if (properties->Find(CommandTree::MayBeSecret)) {
      *properties = Por::Composite{{std::string(CommandTree::Alias), Mask}};
      return;
    }
    // What the parser placed shows as it placed it: an option's texts, and the command's words.
    ShowInPlace(*properties, CommandTree::Shown, FindArray(*properties, CommandTree::Written));
    if (Por::Unit* name = properties->Find(CommandTree::CommandName); name && name->IsComposite())
      ShowInPlace(*properties, CommandTree::ShownWords,
                  FindArray(*name->AsIf<Por::Composite>(), CommandTree::Name));
    properties->ForEach([](Por::Name, Por::Unit& value) { ShowAsPlaced(value); });
  }
}

/// The secrets that the options of a line give as values of their own, as their options read them:
/// the password of each address, and the password that each secret's option takes, the second
/// member of credentials.
std::vector<std::u16string> GetLineSecrets(const Por::Array& options) {
  std::vector<std::u16string> secrets;
  for (const Por::Unit& option : options) {
    const Por::Unit* written = option.FindProperty(CommandTree::Written);
    if (!written || option.HasProperty(CommandTree::MayBeSecret))
      continue;
    const std::u16string spelling = GetOptionSpelling(option);
    const DeclaredSecret* declared = FindDeclaredSecret(spelling);
    // The members of all its texts, one after the other: "--credentials al pw" as "al,pw".
    std::vector<std::u16string> members;
    for (const Por::Unit& text : written->As<Por::Array>()) {
      const std::u16string& raw = text.As<std::u16string>();
      // Another option's text that holds no address, nor a variable that may hold one, gives
      // none: a value of some MiB is not read again to be told so.
      if (!declared && !MayHoldAddress(raw))
        continue;
      WrittenValue read;
      try {
        read = ReadWrittenValue(raw, GetWrittenForm(option));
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
    if (!declared || members.empty())
      continue;
    // The password as its option takes it, decrypted; none where the option refuses the value,
    // so that nothing could have carried it ("pa,ss" is refused as cut at its comma).
    const std::size_t password = declared->ValuesUpToPassword - 1;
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

Por::Array ToArray(std::vector<std::u16string> texts) {
  Por::Array array;
  array.reserve(texts.size());
  for (std::u16string& text : texts)
    array.emplace_back(std::move(text));
  return array;
}

std::vector<std::u16string> ReadTexts(const Por::Unit* texts) {
  std::vector<std::u16string> read;
  if (const auto* array = texts ? texts->AsIf<Por::Array>() : nullptr) {
    for (const Por::Unit& text : *array) {
      if (const auto* wide = text.AsIf<std::u16string>())
        read.push_back(*wide);
    }
  }
  return read;
}

}  // namespace

std::u16string MaskValue(std::u16string_view value) {
  return ShowPlaced(value, PlaceValue(Place::Value, 0, value));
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
      return {Place::CommandWord, token.size(), false};
    }
    InCommand = false;
    // A word past those of the command is placed by no option: it is shown as one, and the
    // words after it are kept back up to the next option.
    if (IsCommandWord(token)) {
      HideValues(0, /*bySecret=*/false);
      return {Place::PastCommand, token.size(), false};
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
    if (HoldsSecret(option.Name, IsTaken)) {
      AwaitsValue = false;
      const DeclaredSecret* declared = FindDeclaredSecret(option.Name);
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
    return HideAfterSecretName(PlaceValue(Place::Option, option.Title.size(), option.Value),
                               option.Title.size(), option.Value);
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
    return PlaceOwnWord(Place::Stray, token);
  }
  if (std::exchange(AwaitsValue, false))
    return HideAfterSecretName(PlaceOwnWord(Place::Value, token), 0, token);
  if (FurtherTaken) {
    // One written as an option, as the placer meets it before any value ("x--credentials al pw").
    if (!Utils::StartsWithDash(token) && !IsUnplacedWord(token, /*nextIsValue=*/true))
      return HideAfterSecretName(PlaceOwnWord(Place::TakenFurther, token), 0, token);
    FurtherTaken = false;
    HideFurther();
    return PlaceUnplaced(token);
  }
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
  const PlacedWord placed = PlaceValue(Place::Option, 0, token);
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
    return token.empty() ? std::u16string() : std::u16string(Mask);
  std::u16string shown = ShowPlaced(token, placed);
  // The name before the value shows as typed, so the value's part starts where it starts.
  shown.erase(0, std::min(start, shown.size()));
  return shown;
}

std::vector<std::u16string> ShowMembers(std::u16string_view written, std::u16string_view shown,
                                        std::span<const std::u16string> members) {
  if (shown == Mask)
    return std::vector<std::u16string>(members.size(), std::u16string(Mask));
  std::vector<std::u16string> shownMembers;
  const bool cut = shown.ends_with(Mask);
  const std::u16string_view kept = shown.substr(0, shown.size() - (cut ? Mask.size() : 0));
  const bool keptAsTyped = written.starts_with(kept);
  std::size_t cursor = 0;
  for (const std::u16string& member : members) {
    const std::size_t at = keptAsTyped ? written.find(member, cursor) : written.npos;
    if (at == written.npos) {
      shownMembers.push_back(MaskValue(member));
      continue;
    }
    cursor = at + member.size();
    if (cursor <= kept.size())
      shownMembers.push_back(MaskValue(member));
    else if (at < kept.size())
      shownMembers.push_back(std::u16string(written.substr(at, kept.size() - at)).append(Mask));
    else
      shownMembers.emplace_back(Mask);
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

/// A path as a service reads it: a run of separators as one, and without its dot segments or a
/// separator at its end or its start.
std::u16string ReadAsPath(std::u16string_view text) {
  std::vector<std::u16string_view> segments;
  for (std::size_t from = 0; from <= text.size();) {
    const std::size_t end = std::min(text.find_first_of(u"/\\", from), text.size());
    const std::u16string_view segment = text.substr(from, end - from);
    if (segment == u"..") {
      if (!segments.empty())
        segments.pop_back();
    } else if (!segment.empty() && segment != u".") {
      segments.push_back(segment);
    }
    from = end + 1;
  }
  const char16_t separator = text.find(u'/') != text.npos ? u'/' : u'\\';
  std::u16string read;
  for (const std::u16string_view segment : segments) {
    if (!read.empty())
      read += separator;
    read += segment;
  }
  return read;
}

/// Keeps back a part of a value, and where a request carries it otherwise, that too. An empty
/// member kept back, as that after "h--x=u,", is no text that shows.
void KeepPart(std::vector<std::u16string>& parts, std::u16string_view part) {
  if (part.empty())
    return;
  parts.emplace_back(part);
  // An archive's name is read without its extension ("x=pw.lmb" names "x=pw").
  if (const std::u16string_view read = WithoutArchiveExtension(part);
      !read.empty() && read.size() < part.size())
    parts.emplace_back(read);
  // A backup sends a template's brackets as '%' ("[x]" as "%x%"), and the name that the service
  // makes of it echoes them so: of a part, either bracket, as its other may stand in the part
  // that shows.
  if (part.find_first_of(u"[]") != part.npos)
    parts.push_back(WithTemplateVariablesSent(part));
}

/// Keeps back what the place of a value read keeps back of it: all of it where `whole`, else what
/// follows what MaskValue shows of it, and of a word of its own (`ownWord`) what follows its first
/// '=' too.
void KeepBackOf(std::vector<std::u16string>& parts, std::u16string_view text, bool whole,
                bool ownWord) {
  const std::size_t kept = whole     ? 0
                           : ownWord ? PlaceOwnWord(Place::Value, text).Kept
                                     : KeptOfValue(text);
  if (kept >= text.size())
    return;
  const std::u16string_view part = text.substr(kept);
  KeepPart(parts, part);
  // A service tells a path as it reads it, and the client quotes a vault as its lookup answers
  // it: "/srv/x--password=pw//sub/../" is "/srv/x--password=pw".
  if (!whole && part.find_first_of(u"/\\") != part.npos) {
    if (const std::u16string read = ReadAsPath(part); read != part)
      KeepPart(parts, read);
  }
}

/// What follows the part that the placing shows of a text, as of a further value that may name a
/// secret's option ("PASSWORD:*"): all of it where it shows as '*'.
std::u16string_view PastShown(std::u16string_view text, std::u16string_view shown) {
  if (shown == Mask)
    return text;
  const std::u16string_view kept = shown.substr(0, shown.size() - Mask.size());
  return shown.ends_with(Mask) && text.starts_with(kept) ? text.substr(kept.size())
                                                         : std::u16string_view();
}

}  // namespace

void LinePlacing::KeepBack(std::u16string_view value, const std::optional<std::u16string>& shown,
                           ArgumentForm form, bool ownWord) {
  const std::size_t before = KeptBack.size();
  const bool whole = shown && *shown == Mask;
  const auto keepBack = [&](std::u16string_view text) {
    KeepBackOf(KeptBack, text, whole, ownWord);
  };
  keepBack(value);
  if (shown && !whole) {
    const std::u16string_view rest = PastShown(value, *shown);
    if (KeptBack.size() == before || KeptBack[before].size() < rest.size())
      KeepPart(KeptBack, rest);
  }
  // A variable's text is shown by the same rule wherever it is quoted: "%A%" may hold
  // "x --password=pw".
  if (KeptBack.size() == before &&
      (form == ArgumentForm::CommandLine || value.find(u'%') == value.npos))
    return;
  // Unquoted and with its variables in place, as a path or a name that the request carries.
  WrittenValue read;
  try {
    read = ReadWrittenValue(value, form);
  } catch (const Common::Error&) {
    return;  // Refused where its option reads it.
  }
  // The option of a list takes each member on its own, as a request carries it or an error
  // quotes it: "pw" of "pw,/srv".
  if (read.Members.size() > 1) {
    std::ranges::for_each(read.Members, keepBack);
    // What of each member does not show: all of it, or what follows the part that shows, as of
    // a member that may name a secret's option ("/etc,PASSWORD:*" keeps back the "pw" that a
    // message about the member "PASSWORD:pw" quotes).
    if (shown && !whole) {
      const std::vector<std::u16string> shownMembers = ShowMembers(value, *shown, read.Members);
      for (std::size_t index = 0; index < read.Members.size(); ++index)
        KeepPart(KeptBack, PastShown(read.Members[index], shownMembers[index]));
    }
  }
  if (read.Text != value && !read.Text.empty())
    keepBack(read.Text);
  // In a list's value, a member that a variable gives may name a secret's option as one written
  // on the line does ("%A%" holding "/etc,new_password,pw"): what follows its ':' or '=', or else
  // the members after it, is kept back, each of them too, as a request carries or an error quotes
  // one.
  if (read.Text != value && Placer.InList()) {
    const std::optional<std::size_t> after = FindAfterSecretName(read.Text);
    if (after && *after < read.Text.size()) {
      const std::u16string_view rest = std::u16string_view(read.Text).substr(*after);
      KeepPart(KeptBack, rest);
      if (rest.find(u',') != rest.npos) {
        for (const auto member : std::views::split(rest, u','))
          KeepPart(KeptBack, std::u16string_view(member.begin(), member.end()));
      }
    }
  }
}

void LinePlacing::KeepAddressPassword(std::u16string_view text) {
  AddAddressPassword(Secrets, text);
}

Common::ShownLine LinePlacing::ShowSoFar(const Por::Array& options) const {
  std::vector<std::u16string> secrets = GetLineSecrets(options);
  secrets.insert(secrets.end(), Secrets.begin(), Secrets.end());
  return {KeptBack, std::move(secrets)};
}

void LinePlacing::KeepShownLine(Por::Unit& command, const Por::Array& options) {
  if (!KeptBack.empty())
    command.Set(CommandTree::KeptBack, ToArray(std::exchange(KeptBack, {})));
  std::vector<std::u16string> secrets = GetLineSecrets(options);
  std::ranges::move(Secrets, std::back_inserter(secrets));
  Secrets.clear();
  if (!secrets.empty())
    command.Set(CommandTree::LineSecrets, ToArray(std::move(secrets)));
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

Por::Unit CopyAsPlaced(const Por::Unit& command) {
  Por::Unit copy = Por::Util::MaskedCopy(command);
  if (auto* properties = copy.AsIf<Por::Composite>()) {
    properties->Remove(CommandTree::KeptBack);
    properties->Remove(CommandTree::LineSecrets);
  }
  ShowAsPlaced(copy);
  return copy;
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

Common::ShownLine ShownLineOf(const Por::Unit& command) {
  if (!command.IsComposite())
    return {};
  return {ReadTexts(command.FindProperty(CommandTree::KeptBack)),
          ReadTexts(command.FindProperty(CommandTree::LineSecrets))};
}

Common::ShownLine TakeShownLine(Por::Unit& command) {
  auto* properties = command.AsIf<Por::Composite>();
  if (!properties)
    return {};
  // Moved, not copied: what a line of some MiB keeps back may be as long.
  const auto take = [&](Por::Name name) {
    std::vector<std::u16string> texts;
    Por::Unit* found = properties->Find(name);
    if (auto* array = found ? found->AsIf<Por::Array>() : nullptr) {
      for (Por::Unit& text : *array) {
        if (auto* wide = text.AsIf<std::u16string>())
          texts.push_back(std::move(*wide));
      }
    }
    properties->Remove(name);
    return texts;
  };
  std::vector<std::u16string> keptBack = take(CommandTree::KeptBack);
  return {std::move(keptBack), take(CommandTree::LineSecrets)};
}

Por::Unit CopyWithObscuredPasswords(const Por::Unit& tree, const Common::ShownLine& line) {
  // A command's tree keeps back what its own line does, and shows neither list (CopyAsPlaced).
  const Por::Unit* own = tree.IsComposite() ? &tree : nullptr;
  std::vector<std::u16string> keptBack =
      ReadTexts(own ? own->FindProperty(CommandTree::KeptBack) : nullptr);
  std::ranges::copy(line.GetKeptBack(), std::back_inserter(keptBack));
  std::vector<std::u16string> secrets =
      ReadTexts(own ? own->FindProperty(CommandTree::LineSecrets) : nullptr);
  std::ranges::copy(line.GetSecrets(), std::back_inserter(secrets));
  Por::Unit copy = CopyAsPlaced(tree);
  // Each text as an error of the run shows it: what the line keeps back where it stands as a
  // word, and its secrets where they are set off, a text that is one among them, in any spelling,
  // as a reply that gives back a password that it read otherwise ("Qz8/pw" of "Qz8%2Fpw"). "ack"
  // of the line is not taken out of "backups".
  if (keptBack.empty() && secrets.empty())
    return copy;
  const Common::ShownLine keeping(std::move(keptBack), std::move(secrets));
  const auto keepBack = [&](auto& self, Por::Unit& unit) -> void {
    if (auto* text = unit.AsIf<std::u16string>()) {
      *text = keeping.ShowMessage(*text);
    } else if (auto* elements = unit.AsIf<Por::Array>()) {
      for (Por::Unit& element : *elements)
        self(self, element);
    } else if (auto* properties = unit.AsIf<Por::Composite>()) {
      properties->ForEach([&](Por::Name, Por::Unit& value) { self(self, value); });
    }
  };
  keepBack(keepBack, copy);
  return copy;
}

}  // namespace CommandLine
