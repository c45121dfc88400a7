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
  }

  std::u16string_view Name;
  std::u16string_view Value;
};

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

/// Adds the password of the address that the text is, if it holds one, to `secrets`: what the mask
/// takes out of the text, between what the two share at either end.
void AddAddressPassword(std::vector<std::u16string>& secrets, std::u16string_view text) {
  if (text.find(u'@') == text.npos)
    return;
  const std::u16string masked = Common::MaskAddressPassword(text);
  if (masked == text)
    return;
  const std::u16string_view rest =
      text.substr(std::ranges::mismatch(text, masked).in1 - text.begin());
  const std::u16string_view maskedRest =
      std::u16string_view(masked).substr(text.size() - rest.size());
  const auto back =
      std::mismatch(rest.rbegin(), rest.rend(), maskedRest.rbegin(), maskedRest.rend());
  secrets.emplace_back(rest.substr(0, back.first.base() - rest.begin()));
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

/// How many units of a value show: up to the first '=' or ':' after a dash of any width
/// (FindAfterDash), or to the end of a name after a dash that may be a secret's (MayNameSecret).
std::size_t KeptOfValue(std::u16string_view value) {
  std::size_t after = FindAfterDash(value);
  if (after == value.npos)
    return value.size();
  const std::size_t kept = std::min<std::size_t>(
      std::find_if(value.begin() + after, value.end(), PartsNameFromValue) - value.begin() + 1,
      value.size());
  const auto endsName = [](char16_t unit) {
    return unit == u',' || PartsNameFromValue(unit) || u_isUWhiteSpace(unit);
  };
  while (after < kept) {
    const std::size_t end =
        std::find_if(value.begin() + after, value.end(), endsName) - value.begin();
    if (MayNameSecret(value.substr(after, end - after)))
      return end < value.size() && PartsNameFromValue(value[end]) ? end + 1 : end;
    const std::size_t next = FindAfterDash(value.substr(end));
    if (next == value.npos)
      break;
    after = end + next;
  }
  return kept;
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
/// option, whole or as the last part of a path: after its first '=' or ':', or else the member.
std::optional<std::size_t> FindAfterSecretName(std::u16string_view value) {
  for (std::size_t from = 0;;) {
    const std::size_t comma = std::min(value.find(u',', from), value.size());
    const std::size_t end =
        std::find_if(value.begin() + from, value.begin() + comma, PartsNameFromValue) -
        value.begin();
    const std::u16string_view name = value.substr(from, end - from);
    const std::size_t slash = name.find_last_of(u"/\\");
    if (MayNameSecret(name) || (slash != name.npos && MayNameSecret(name.substr(slash + 1))))
      return end < comma ? end + 1 : std::min(comma + 1, value.size());
    if (comma == value.size())
      return std::nullopt;
    from = comma + 1;
  }
}

void AppendPlaced(std::u16string& text, std::u16string_view token, PlacedWord placed) {
  const std::u16string_view kept = token.substr(0, placed.Kept);
  // Not copied first where it holds no address's logon, as it may be long.
  if (!kept.empty())
    text.append(kept.find(u'@') == kept.npos ? kept : Common::MaskAddressPassword(kept));
  if (placed.Masked || placed.Where == Place::Hidden)
    text.append(Mask);
}

/// Whether the word shows as typed where it was placed, told without making what shows of it.
bool ShowsAsTyped(std::u16string_view token, PlacedWord placed) {
  const std::u16string_view kept = token.substr(0, placed.Kept);
  const std::u16string_view rest = token.substr(kept.size());
  return (placed.Masked ? rest == Mask : rest.empty()) &&
         (kept.find(u'@') == kept.npos || Common::MaskAddressPassword(kept) == kept);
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
    const DeclaredSecret* declared = FindDeclaredSecret(GetOptionSpelling(option));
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
  return Por::Array(std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
}

}  // namespace

std::u16string MaskValue(std::u16string_view value) {
  return ShowPlaced(value, PlaceValue(0, value));
}

PlacedWord WordPlacer::Place(std::u16string_view token) {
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
                              NotTaken(Argument(token).Name))))) {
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
    Reads = Hides == Hiding::SecretValues || NotTaken(Argument(token).Name) ? Reading::Secret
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
    const Argument option(token);
    const std::size_t title = token.size() - option.Value.size();
    const DeclaredSecret* declared = FindDeclaredSecret(option.Name);
    if (declared || NotTaken(option.Name)) {
      Next = NextWord::Further;
      Reads = declared ? Reading::Declared : Reading::Secret;
      const std::size_t awaited = declared ? declared->ValuesUpToPassword : 1;
      HideValues(awaited - std::min(awaited, CountValues(option.Value)), declared != nullptr);
      // "--credentials al pw" shows its name alone, with no '*' for a word never typed.
      return {Place::Shown, title, token.find(u'=') != token.npos, Taken::SecretOption};
    }
    Hides = Hiding::None;
    Reads = Reading::Plain;
    // "--arc= pw" gives "--arc" an empty value, and "pw" as a further one.
    Next = TakesFurther && TakesFurther(option.Name) ? NextWord::List
           : token.find(u'=') == token.npos          ? NextWord::Value
                                                     : NextWord::Further;
    return HideAfterSecretName(PlaceValue(title, option.Value), title, option.Value);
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
  Next = NextWord::Further;
  Hides = Hiding::Further;
  return start + *after < placed.Kept ? PlacedWord{Place::Shown, start + *after, true} : placed;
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

PlacedWord LinePlacing::Place(std::u16string_view token, bool ofLine) {
  return Write(token, Placer.Place(token), ofLine);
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
                                        std::span<const std::u16string> members) {
  if (shown == Mask)
    return std::vector<std::u16string>(members.size(), std::u16string(Mask));
  std::vector<std::u16string> shownMembers;
  const std::u16string_view kept =
      shown.substr(0, shown.size() - (shown.ends_with(Mask) ? Mask.size() : 0));
  const bool keptAsTyped = written.starts_with(kept);
  std::size_t cursor = 0;
  for (const std::u16string& member : members) {
    const std::size_t at = keptAsTyped ? written.find(member, cursor) : written.npos;
    if (at != written.npos)
      cursor = at + member.size();
    if (at == written.npos || cursor <= kept.size())
      shownMembers.push_back(MaskValue(member));
    else if (at < kept.size())
      shownMembers.push_back(std::u16string(written.substr(at, kept.size() - at)).append(Mask));
    else
      shownMembers.emplace_back(Mask);
  }
  return shownMembers;
}

std::u16string ShowListText(std::u16string_view text) {
  PlacedWord placed = PlaceValue(0, text);
  if (const auto after = FindAfterSecretName(text); after && *after < placed.Kept)
    placed = {Place::Shown, *after, true};
  return ShowPlaced(text, placed);
}

std::u16string ShowRefused(std::u16string_view token, PlacedWord placed) {
  return ShowCharacters(ShowPlaced(token, placed));
}

std::u16string ShowRefusedOptionName(std::u16string_view token) {
  const std::u16string_view name = token.substr(0, token.find(u'='));
  return ShowCharacters(
      Utils::ToLower(Utils::TrimLeadingAnyOf(ShowPlaced(name, PlaceUnplaced(name)), u"-")));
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
  // Of a text read, what its place keeps back: all of it where it shows as '*', else what follows
  // what MaskValue shows of it, and of a word of its own what follows its first '=' too; and that
  // as a service tells a path, as the client quotes a vault as its lookup answers it:
  // "/srv/x--password=pw//sub/../" is "/srv/x--password=pw".
  const auto keepBack = [&](std::u16string_view text) {
    const std::size_t kept = whole ? 0 : ownWord ? PlaceOwnWord(text).Kept : KeptOfValue(text);
    if (kept >= text.size())
      return;
    const std::u16string_view part = text.substr(kept);
    KeepPart(KeptBack, part);
    if (!whole && part.find_first_of(u"/\\") != part.npos) {
      if (const std::u16string read = ReadAsPath(part); read != part)
        KeepPart(KeptBack, read);
    }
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
  WordPlacer placer(isTaken, commandWords, takesFurther);
  std::vector<std::u16string> shown;
  shown.reserve(tokens.size());
  for (const std::u16string& token : tokens) {
    const PlacedWord placed = placer.Place(token);
    shown.push_back(placed.Where == Place::Hidden && token.empty() ? std::u16string()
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

Common::ShownLine TakeShownLine(Por::Unit& command) {
  auto* properties = command.AsIf<Por::Composite>();
  if (!properties)
    return {};
  // Moved, not copied: what a line of some MiB keeps back may be as long.
  const auto take = [&](Por::Name name) {
    std::vector<std::u16string> texts;
    if (Por::Array* array = FindArray(*properties, name)) {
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

}  // namespace CommandLine
