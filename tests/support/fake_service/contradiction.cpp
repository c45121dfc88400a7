#include "tests/support/fake_service/contradiction.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "base/common/guid.h"
#include "base/common/text_conversion.h"
#include "files/uri/uri_utility.h"

namespace Fake {
namespace {

using Por::Unit;

/// The names of the properties by which items are looked up, in the order in which one of them is
/// taken for the item's own key when none has the trait PrimaryKey. A machine is registered, and
/// found among the registered ones, by its address.
constexpr std::string_view KeyNames[] = {
    "ID",          "Id",         "Guid",        "Uri",           "URI",
    "LocationUri", "ArchiveUri", "Path",        "DiskNumber",    "Number",
    "Barcode",     "Name",       "PathElement", "DisplayedName", "MachineAddress",
    "StorageUri"};

/// Within a key that is a composite of its own, as an item's key is.
constexpr Por::Name LocalIdName = "LocalID";
constexpr Por::Name ItemTypeName = "ItemType";

/// What a changed text key ends with.
constexpr std::u16string_view Elsewhere = u"-elsewhere";
/// What a changed number key is more than the one answered.
constexpr unsigned NumberShift = 100;

bool IsKeyName(std::string_view name) {
  return std::ranges::find(KeyNames, name) != std::end(KeyNames);
}

bool IsKeyValue(const Unit& value) {
  if (value.HasTrait(Por::TraitName::Nil))
    return false;
  if (const auto* text = value.AsIf<std::u16string>())
    return !text->empty();
  if (const auto* guid = value.AsIf<Common::Guid>())
    return *guid != Common::Guid();
  if (const auto* key = value.AsIf<Por::Composite>())
    return value.HasTrait(Por::TraitName::PrimaryKey) && key->Find(LocalIdName) &&
           key->Find(LocalIdName)->Is<std::u16string>();
  return value.Is<std::uint16_t>() || value.Is<std::uint32_t>() || value.Is<std::uint64_t>() ||
         value.Is<std::int32_t>() || value.Is<std::int64_t>();
}

bool IsKey(std::string_view name, const Unit& value) {
  return (value.HasTrait(Por::TraitName::PrimaryKey) || IsKeyName(name)) && IsKeyValue(value);
}

/// The records of a tree's types, which describe no item, are left as they are.
constexpr std::u16string_view Declarations[] = {u"Gtob::Gxt::ItemType"};

bool IsItem(const Unit& unit) {
  const auto* composite = unit.AsIf<Por::Composite>();
  if (!composite)
    return false;
  for (const Por::Trait& trait : unit.GetTraits().Named(Por::TraitName::Is)) {
    const auto* name = trait.Value.AsIf<std::u16string>();
    if (name && std::ranges::find(Declarations, *name) != std::end(Declarations))
      return false;
  }
  return std::ranges::any_of(*composite, [](const Por::Property& property) {
    return IsKey(property.Name, property.Value);
  });
}

std::string KeyText(const Unit& value) {
  if (const auto* text = value.AsIf<std::u16string>())
    return Common::Utf16ToUtf8(*text);
  if (const auto* guid = value.AsIf<Common::Guid>())
    return Common::GuidToString(*guid);
  if (value.IsComposite())
    return KeyText(value.GetProperty(LocalIdName));
  return value.Accept([](const auto& number) -> std::string {
    if constexpr (std::is_integral_v<std::remove_cvref_t<decltype(number)>>)
      return std::to_string(number);
    else
      return {};
  });
}

/// All its keys, in the order of its properties.
std::vector<std::string> KeysOf(const Unit& item) {
  std::vector<std::string> keys;
  for (const auto& [name, value] : item.As<Por::Composite>()) {
    if (IsKey(name, value))
      keys.push_back(KeyText(value));
  }
  return keys;
}

std::string Join(const std::vector<std::string>& keys) {
  std::string joined;
  for (const std::string& key : keys)
    joined += (joined.empty() ? "" : " | ") + key;
  return joined;
}

/// Every text, GUID or key of its own that could be a key, at any depth, also in traits, as a key's
/// text. Numbers are left out: a request holds many, as counts, versions and flags.
void CollectValues(const Unit& unit, std::set<std::string>& values) {
  if (IsKeyValue(unit) &&
      (unit.Is<std::u16string>() || unit.Is<Common::Guid>() || unit.IsComposite()))
    values.insert(KeyText(unit));
  for (const Por::Trait& trait : unit.GetTraits())
    CollectValues(trait.Value, values);
  if (const auto* array = unit.AsIf<Por::Array>()) {
    for (const Unit& element : *array)
      CollectValues(element, values);
  } else if (const auto* composite = unit.AsIf<Por::Composite>()) {
    for (const Por::Property& property : *composite)
      CollectValues(property.Value, values);
  }
}

/// The key that tells the item from the others of its kind.
const Unit& OwnKey(const Unit& item) {
  const Unit* named = nullptr;
  std::size_t rank = std::size(KeyNames);
  for (const auto& [name, value] : item.As<Por::Composite>()) {
    if (!IsKey(name, value))
      continue;
    if (value.HasTrait(Por::TraitName::PrimaryKey))
      return value;
    const auto place = static_cast<std::size_t>(std::ranges::find(KeyNames, name) - KeyNames);
    if (place < rank)
      std::tie(named, rank) = std::pair(&value, place);
  }
  return *named;
}

std::string KindOf(const Unit& item) {
  std::string kind;
  for (const Por::Trait& trait : item.GetTraits().Named(Por::TraitName::Is)) {
    if (const auto* name = trait.Value.AsIf<std::u16string>())
      kind += Common::Utf16ToUtf8(*name) + ',';
  }
  if (kind.empty()) {
    for (const Por::Property& property : item.As<Por::Composite>())
      kind += property.Name + ',';
  }
  // Items of every type travel as one record; their keys tell the types apart.
  const Unit& key = OwnKey(item);
  if (const Unit* type = key.IsComposite() ? key.FindProperty(ItemTypeName) : nullptr)
    kind += '|' + KeyText(*type);
  return kind;
}

Common::Guid OtherGuid(Common::Guid guid) {
  guid.Data4[6] ^= 0xFF;
  guid.Data4[7] ^= 0xFF;
  return guid;
}

/// A text that is a GUID stays one, in the same case and braces.
std::u16string OtherText(const std::u16string& text) {
  const std::string narrow = Common::Utf16ToUtf8(text);
  if (!Common::IsGuidText(narrow))
    return text + std::u16string(Elsewhere);
  const bool braced = narrow.front() == '{';
  std::string other = Common::GuidToString(
      OtherGuid(*Common::GuidFromString(std::string_view(narrow).substr(braced ? 1 : 0))));
  if (std::ranges::any_of(narrow,
                          [](char c) { return std::islower(static_cast<unsigned char>(c)); }))
    std::ranges::transform(other, other.begin(), [](char c) { return std::tolower(c); });
  return Common::Utf8ToUtf16(braced ? '{' + other + '}' : other);
}

void ChangeKey(Unit& value) {
  if (auto* text = value.AsIf<std::u16string>())
    *text = OtherText(*text);
  else if (auto* guid = value.AsIf<Common::Guid>())
    *guid = OtherGuid(*guid);
  else if (value.IsComposite())
    ChangeKey(value.GetProperty(LocalIdName));
  else
    value.Accept([](auto& number) {
      if constexpr (std::is_integral_v<std::remove_cvref_t<decltype(number)>>)
        number = static_cast<std::remove_cvref_t<decltype(number)>>(number + NumberShift);
    });
}

template <class Visit>
void ForEachChild(Unit& unit, Visit&& visit) {
  if (auto* array = unit.AsIf<Por::Array>()) {
    for (Unit& element : *array)
      visit(element);
  } else if (auto* composite = unit.AsIf<Por::Composite>()) {
    composite->ForEach([&](Por::Name, Unit& value) { visit(value); });
  }
}

template <class Visit>
void ForEachChild(const Unit& unit, Visit&& visit) {
  if (const auto* array = unit.AsIf<Por::Array>()) {
    for (const Unit& element : *array)
      visit(element);
  } else if (const auto* composite = unit.AsIf<Por::Composite>()) {
    for (const Por::Property& property : *composite)
      visit(property.Value);
  }
}

/// Of an item of the tree that has attributes, its key's item type and local id; nothing for
/// another unit.
std::optional<std::pair<std::string, std::u16string>> DescribedKeyOf(const Unit& unit) {
  const auto* composite = unit.AsIf<Por::Composite>();
  const Unit* key = composite ? composite->Find("ID") : nullptr;
  const Unit* attributes = composite ? composite->Find("Attributes") : nullptr;
  if (!key || !key->IsComposite() || !IsKeyValue(*key) || !attributes || !attributes->IsComposite())
    return std::nullopt;
  const Unit* type = key->FindProperty(ItemTypeName);
  return std::pair(type ? KeyText(*type) : "", key->GetProperty(LocalIdName).As<std::u16string>());
}

/// The text at the end of the path, if the record has one there.
std::u16string* TextAt(Unit& record, const std::vector<std::string>& path) {
  Unit* at = &record;
  for (const std::string& name : path) {
    auto* composite = at->AsIf<Por::Composite>();
    at = composite ? composite->Find(name) : nullptr;
    if (!at)
      return nullptr;
  }
  return at->AsIf<std::u16string>();
}

}  // namespace

std::optional<Contradiction> ParseContradiction(std::string_view name) {
  if (name == "twins")
    return Contradiction::Twins;
  if (name == "other-keys")
    return Contradiction::OtherKeys;
  if (name == "other-items")
    return Contradiction::OtherItems;
  if (name == "other-half")
    return Contradiction::OtherHalf;
  if (name == "rotated")
    return Contradiction::Rotated;
  if (name == "other-field")
    return Contradiction::OtherField;
  if (name == "unchanged")
    return Contradiction::Unchanged;
  if (name == "reshaped")
    return Contradiction::Reshaped;
  if (name == "plus-one")
    return Contradiction::PlusOne;
  if (name == "perturbed")
    return Contradiction::Perturbed;
  return std::nullopt;
}

void Contradicter::Set(Contradiction how) {
  const std::lock_guard lock(Mutex);
  How = how;
}

Contradiction Contradicter::Get() const {
  const std::lock_guard lock(Mutex);
  return How;
}

bool Contradicter::Rewrite(Por::Unit& answer, std::string_view source, const Por::Unit& asked,
                           const TwoKeys* twoKeys) {
  const std::lock_guard lock(Mutex);
  if (How == Contradiction::None || How == Contradiction::Unchanged ||
      How == Contradiction::Reshaped || How == Contradiction::PlusOne ||
      How == Contradiction::Perturbed)
    return false;
  Source = source;
  Asked.clear();
  CollectValues(asked, Asked);
  switch (How) {
    case Contradiction::None:
    case Contradiction::Rotated:
    // The disk manager's own handlers answer so.
    case Contradiction::Unchanged:
    case Contradiction::Reshaped:
    case Contradiction::PlusOne:
    case Contradiction::Perturbed:
      return false;
    case Contradiction::Twins:
      return MakeTwins(answer);
    case Contradiction::OtherKeys:
      return ChangeKeys(answer);
    case Contradiction::OtherItems:
      Remember(answer);
      return ReplaceItems(answer);
    case Contradiction::OtherHalf: {
      if (!twoKeys)
        return false;
      bool changed = false;
      if (auto* list = answer.AsIf<Por::Array>()) {
        for (Unit& record : *list)
          changed |= NameOtherHalf(record, *twoKeys);
      } else {
        changed = NameOtherHalf(answer, *twoKeys);
      }
      return changed;
    }
    case Contradiction::OtherField:
      RememberOwnNames(answer);
      return NameOthersInFields(answer);
  }
  return false;
}

void Contradicter::TellPlaced(std::string_view source, const std::vector<std::string>& told,
                              const std::vector<std::string>& instead) {
  TellAnswered(source, told, instead, true);
}

void Contradicter::TellAnswered(std::string_view source, const std::vector<std::string>& told,
                                const std::vector<std::string>& instead, bool asked) {
  const std::lock_guard lock(Mutex);
  Notes.push_back({CountCalls ? CountCalls() : 0,
                   std::string(source) + ": " + Join(told) + " -> " + Join(instead), asked});
}

void Contradicter::SetCallCounter(std::function<std::size_t()> count) {
  const std::lock_guard lock(Mutex);
  CountCalls = std::move(count);
}

std::vector<Contradicter::Note> Contradicter::TakeNotes() {
  const std::lock_guard lock(Mutex);
  return std::exchange(Notes, {});
}

void Contradicter::Tell(const std::vector<std::string>& told,
                        const std::vector<std::string>& instead) {
  const bool asked =
      std::ranges::any_of(told, [&](const std::string& key) { return Asked.contains(key); });
  Notes.push_back(
      {CountCalls ? CountCalls() : 0, Source + ": " + Join(told) + " -> " + Join(instead), asked});
}

bool Contradicter::MakeTwins(Por::Unit& unit) {
  bool changed = false;
  ForEachChild(unit, [&](Unit& child) { changed |= MakeTwins(child); });
  auto* array = unit.AsIf<Por::Array>();
  if (!array || std::ranges::none_of(*array, IsItem))
    return changed;
  Por::Array twinned;
  twinned.reserve(2 * array->size());
  for (Unit& element : *array) {
    const bool item = IsItem(element);
    if (item) {
      Tell(KeysOf(element), KeysOf(element));
      twinned.push_back(element);
    }
    twinned.push_back(std::move(element));
  }
  *array = std::move(twinned);
  return true;
}

bool Contradicter::ChangeKeys(Por::Unit& unit) {
  bool changed = false;
  const bool item = IsItem(unit);
  const std::vector<std::string> told = item ? KeysOf(unit) : std::vector<std::string>();
  if (auto* composite = unit.AsIf<Por::Composite>()) {
    composite->ForEach([&](Por::Name name, Unit& value) {
      if (item && IsKey(name, value))
        ChangeKey(value);
      else
        changed |= ChangeKeys(value);
    });
  } else {
    ForEachChild(unit, [&](Unit& child) { changed |= ChangeKeys(child); });
  }
  if (item)
    Tell(told, KeysOf(unit));
  return changed || item;
}

void Contradicter::Remember(const Por::Unit& unit) {
  if (IsItem(unit)) {
    std::vector<Unit>& kind = Known[KindOf(unit)];
    const std::string key = KeyText(OwnKey(unit));
    const auto known =
        std::ranges::find_if(kind, [&](const Unit& item) { return KeyText(OwnKey(item)) == key; });
    if (known == kind.end())
      kind.push_back(unit);
    else
      *known = unit;
  }
  ForEachChild(unit, [&](const Unit& child) { Remember(child); });
}

bool Contradicter::NameOtherHalf(Por::Unit& record, const TwoKeys& keys) {
  std::u16string* first = TextAt(record, keys.First);
  std::u16string* second = TextAt(record, keys.Second);
  if (!first || !second)
    return false;
  // The records of one kind, whichever method answered them.
  std::vector<std::u16string>& known = KnownFirst[Join(keys.First) + '/' + Join(keys.Second)];
  if (!first->empty() && std::ranges::find(known, *first) == known.end())
    known.push_back(*first);
  const auto isAsked = [this](const std::u16string& key) {
    return !key.empty() && Asked.contains(Common::Utf16ToUtf8(key));
  };
  const std::u16string asked = isAsked(*first) ? *first : isAsked(*second) ? *second : u"";
  if (asked.empty())
    return false;
  // Another record's first key, one that was not asked, or else one that nobody has. A name of the
  // secure zone is no other record's than the zone's by another name.
  const auto other = std::ranges::find_if(known, [&](const std::u16string& key) {
    return key != asked && !isAsked(key) &&
           !(Common::NamesSecureZone(key) && Common::NamesSecureZone(asked));
  });
  *second = asked;
  *first = other != known.end() ? *other : OtherText(asked);
  Tell({Common::Utf16ToUtf8(asked)}, {Common::Utf16ToUtf8(*first)});
  return true;
}

void Contradicter::RememberOwnNames(const Por::Unit& unit) {
  if (const auto key = DescribedKeyOf(unit)) {
    std::vector<std::u16string>& known = KnownIds[key->first];
    if (std::ranges::find(known, key->second) == known.end())
      known.push_back(key->second);
  }
  ForEachChild(unit, [&](const Unit& child) { RememberOwnNames(child); });
}

bool Contradicter::NameOthersInFields(Por::Unit& unit) {
  const auto key = DescribedKeyOf(unit);
  if (!key) {
    bool changed = false;
    ForEachChild(unit, [&](Unit& child) { changed |= NameOthersInFields(child); });
    return changed;
  }
  const auto& [type, own] = *key;
  const std::vector<std::u16string>& known = KnownIds[type];
  const auto other = std::ranges::find_if(known, [&](const std::u16string& id) {
    return id != own && !Asked.contains(Common::Utf16ToUtf8(id));
  });
  const std::u16string instead = other != known.end() ? *other : OtherText(own);
  const std::vector<std::string> told = KeysOf(unit);
  bool changed = false;
  unit.FindProperty("Attributes")->As<Por::Composite>().ForEach([&](Por::Name, Unit& value) {
    auto* text = value.AsIf<std::u16string>();
    if (text && !own.empty() && *text == own) {
      *text = instead;
      changed = true;
    }
  });
  if (changed)
    Tell(told, {Common::Utf16ToUtf8(instead)});
  return changed;
}

bool Contradicter::ReplaceItems(Por::Unit& unit) {
  if (IsItem(unit)) {
    const std::vector<Unit>& kind = Known[KindOf(unit)];
    const std::string key = KeyText(OwnKey(unit));
    const auto own =
        std::ranges::find_if(kind, [&](const Unit& item) { return KeyText(OwnKey(item)) == key; });
    if (own != kind.end() && kind.size() > 1) {
      const Unit& other = std::next(own) == kind.end() ? kind.front() : *std::next(own);
      Tell(KeysOf(unit), KeysOf(other));
      unit = other;
      return true;
    }
  }
  const std::size_t told = Notes.size();
  const std::optional<Por::Array> before =
      unit.IsArray() ? std::optional(unit.As<Por::Array>()) : std::nullopt;
  bool changed = false;
  ForEachChild(unit, [&](Unit& child) { changed |= ReplaceItems(child); });
  // A list whose items all come back, each as it is, only in another order, says nothing that
  // contradicts it: no reader could tell it from the list in its own order, nor should. It stays
  // reordered, and untold.
  if (changed && before && std::ranges::is_permutation(*before, unit.As<Por::Array>()))
    Notes.erase(Notes.begin() + static_cast<std::ptrdiff_t>(told), Notes.end());
  return changed;
}

}  // namespace Fake
