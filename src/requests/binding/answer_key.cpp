#include "requests/binding/answer_key.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/common/format.h"
#include "base/common/guid.h"
#include "data/schema/container_type.h"
#include "data/schema/scalar_type.h"
#include "files/uri/backup_address.h"
#include "messages/ipc.h"
#include "requests/binding/error_codes.h"
#include "requests/binding/key_text.h"

namespace Binding {
namespace {

/// The items of a list, or the value itself.
std::vector<const void*> ItemsOf(const Schema::Type& type, const void* value,
                                 const Schema::Type*& itemType) {
  std::vector<const void*> items;
  if (const auto* list = dynamic_cast<const Schema::ContainerType*>(&type)) {
    itemType = &list->Item;
    list->ForEach(value, [&items](const void* item) { items.push_back(item); });
  } else {
    itemType = &type;
    items.push_back(value);
  }
  return items;
}

/// Where one key field of an item lies, and its type.
std::pair<const Schema::Type*, const void*> KeyPlace(const AnswerKey& key, std::uint32_t i,
                                                     const Schema::StructType& item,
                                                     const void* value) {
  const Schema::Field outer = item.Fields[key.Fields[i].Field];
  const void* at = outer.In(value);
  const Schema::Type* type = &outer.ValueType;
  if (key.Fields[i].Inner >= 0) {
    const Schema::Field inner =
        StructOf(outer.ValueType).Fields[static_cast<std::size_t>(key.Fields[i].Inner)];
    at = inner.In(at);
    type = &inner.ValueType;
  }
  return {type, at};
}

/// The text of one key field of an item; empty for none.
std::u16string KeyAt(const AnswerKey& key, std::uint32_t i, const Schema::StructType& item,
                     const void* value) {
  const auto [type, at] = KeyPlace(key, i, item, value);
  return KeyText(*type, at);
}

/// The keys that an item carries, those that are empty left out; only the first with
/// KeyRelation::FirstKeyOnly.
std::vector<std::u16string> KeysOf(const AnswerKey& key, const Schema::StructType& item,
                                   const void* value, KeyRelation relation) {
  std::vector<std::u16string> keys;
  const std::uint32_t count = relation == KeyRelation::FirstKeyOnly ? 1 : key.FieldCount;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (std::u16string text = KeyAt(key, i, item, value); !text.empty())
      keys.push_back(std::move(text));
  }
  return keys;
}

/// A path of a Linux machine: it starts with one `/`, not two as a share's name may.
bool IsLinuxPath(std::u16string_view path) {
  return path.starts_with(u'/') && !path.starts_with(u"//");
}

bool IsSeparator(char16_t c, bool onLinux) {
  return c == u'/' || (c == u'\\' && !onLinux);
}

/// Whether the path ends with a separator that means nothing: any but the root, which a path of one
/// separator is, and one right after a scheme (`smb:/`, where `smb:` has no root).
bool EndsWithIdleSeparator(std::u16string_view path, bool onLinux) {
  return path.size() > 1 && IsSeparator(path.back(), onLinux) && path[path.size() - 2] != u':';
}

/// The key as it is compared, where it needs no copy: none for a path whose separators come
/// several in a row, which only Compared brings to the form of the others.
std::optional<std::u16string_view> ComparedInPlace(std::u16string_view key,
                                                   KeyComparison comparison) {
  if (comparison != KeyComparison::Path)
    return key;
  const bool onLinux = IsLinuxPath(key);
  if (onLinux && key.find(u"//") != key.npos)
    return std::nullopt;
  if (EndsWithIdleSeparator(key, onLinux))
    key.remove_suffix(1);
  return key;
}

/// The key as it is compared: a path with a run of separators as one, and none at its end but a
/// root.
std::u16string Compared(std::u16string_view key, KeyComparison comparison) {
  if (const std::optional<std::u16string_view> inPlace = ComparedInPlace(key, comparison))
    return std::u16string(*inPlace);
  std::u16string path;
  for (const char16_t c : key) {
    if (c != u'/' || !path.ends_with(u'/'))
      path += c;
  }
  if (EndsWithIdleSeparator(path, /*onLinux=*/true))
    path.pop_back();
  return path;
}

/// The text by which a key, compared already, is found among others: a key of a location, as a
/// path, read as every reader of a vault's address reads it (Common::ReadVaultAddress), so that one
/// host in any letter case, a path of dot segments or of separators in a row, and each name of the
/// secure zone are one. A key with a '#' is left as it is: after that, the address of an archive
/// or a backup names what lies in a vault, letter for letter.
std::u16string IndexText(std::u16string key, KeyComparison comparison) {
  if (comparison != KeyComparison::Path || key.find(u'#') != key.npos)
    return key;
  const std::optional<Common::VaultAddress> vault = Common::ReadVaultAddress(key);
  return vault ? Common::WriteComparedText(*vault) : key;
}

/// Whether two keys, compared already, name one item.
bool IsSameKey(std::u16string_view one, std::u16string_view other, KeyComparison comparison) {
  return one == other ||
         (comparison == KeyComparison::Path && IndexText(std::u16string(one), comparison) ==
                                                   IndexText(std::u16string(other), comparison));
}

/// Whether `inner` lies within `outer`, both compared already, as written: a separator, a '?' or
/// a '#' follows `outer` in it.
bool LiesWithinAsWritten(std::u16string_view inner, std::u16string_view outer) {
  if (outer.empty() || !inner.starts_with(outer) || inner.size() == outer.size())
    return false;
  const bool onLinux = IsLinuxPath(outer);
  const char16_t next = inner[outer.size()];
  return IsSeparator(next, onLinux) || next == u'?' || next == u'#' ||
         IsSeparator(outer.back(), onLinux);
}

/// Whether `inner` lies within `outer`, both compared already. Within a location (a key without a
/// '#') by the place that each names, read as every reader of a vault's address reads it: the
/// location of `inner`, before the locator of what lies in it if it has one, is in a folder below
/// that of `outer`, or is that one with more after it, so that `/srv/backups/../other` is not
/// within `/srv/backups`. Within the address of what lies in a vault, as written.
bool LiesWithin(std::u16string_view inner, std::u16string_view outer) {
  if (outer.empty())
    return false;
  const std::optional<Common::VaultAddress> place =
      outer.find(u'#') == outer.npos ? Common::ReadVaultAddress(outer) : std::nullopt;
  if (!place)
    return LiesWithinAsWritten(inner, outer);
  const std::optional<std::size_t> mark = Common::FindLocatorMark(inner);
  const std::optional<Common::VaultAddress> within =
      Common::ReadVaultAddress(inner.substr(0, mark.value_or(inner.size())));
  return within && Common::LiesWithin(*within, *place, mark.has_value());
}

/// The key as it is compared, in place where it can be, else in `copy`.
std::u16string_view Compared(std::u16string_view key, KeyComparison comparison,
                             std::u16string& copy) {
  if (const std::optional<std::u16string_view> inPlace = ComparedInPlace(key, comparison))
    return *inPlace;
  copy = Compared(key, comparison);
  return copy;
}

/// Whether the item's key `carried` answers the key `asked`.
bool Answers(std::u16string_view carriedKey, std::u16string_view askedKey, const AnswerKey& key,
             KeyRelation relation) {
  std::u16string carriedCopy;
  std::u16string askedCopy;
  const std::u16string_view carried = Compared(carriedKey, key.Comparison, carriedCopy);
  const std::u16string_view asked = Compared(askedKey, key.Comparison, askedCopy);
  if (carried == asked)
    return true;
  if (relation == KeyRelation::Holding && key.Comparison == KeyComparison::Path &&
      LiesWithin(asked, carried))
    return true;
  return IsSameKey(carried, asked, key.Comparison);
}

/// The refusal of the first key asked that several items answer, given how many items answer each
/// of `keys`; none if no key has more than one. Two items of one key asked, where another asked has
/// none, are most likely the record of one given in place of the other's: then the refusal names
/// every key asked, the twins' and the missing.
Common::Error AnsweredTwice(const MethodDescription& method,
                            const std::vector<std::u16string>& keys,
                            const std::vector<std::size_t>& answers) {
  const auto twice = std::ranges::find_if(answers, [](std::size_t count) { return count > 1; });
  if (twice == answers.end())
    return {};
  std::vector<std::u16string> unanswered;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (answers[k] == 0 && !keys[k].empty())
      unanswered.push_back(keys[k]);
  }
  const std::u16string& key = keys[static_cast<std::size_t>(twice - answers.begin())];
  const std::u16string name = MethodName(method.Descriptor());
  if (unanswered.empty())
    return Common::Error(Code::AnswerGivenTwice,
                         Common::Format(Msg::IpcAnswerGivenTwice, name, Listed({key}), *twice));
  return Common::Error(Code::AnswerGivenTwice,
                       Common::Format(Msg::IpcAnswerGivenTwiceAndNone, name, Listed(keys), *twice,
                                      Listed({key}), Listed(unanswered)));
}

/// The keys asked, as texts, in their order.
std::vector<std::u16string> AskedKeys(const MethodDescription& method, const void* asked) {
  const Schema::Type* askedType = nullptr;
  std::vector<std::u16string> keys;
  for (const void* each :
       ItemsOf(method.Parameters()[static_cast<std::size_t>(method.Key().Asked)].ValueType, asked,
               askedType))
    keys.push_back(KeyText(*askedType, each));
  return keys;
}

/// Finds the keys asked that a key which an item carries answers. Where an item answers only the
/// key that it carries, the keys asked are found by their text: an answer of many items to as many
/// ids is held in proportion to its size, not to its square.
class AskedKeyIndex {
public:
  AskedKeyIndex(const std::vector<std::u16string>& keys, const AnswerKey& key, KeyRelation relation)
    : Keys(keys), Key(key), Relation(relation), ByOwnText(relation != KeyRelation::Holding) {
    if (ByOwnText) {
      for (std::size_t k = 0; k < keys.size(); ++k)
        ByText.emplace(IndexText(Compared(keys[k], key.Comparison), key.Comparison), k);
    }
  }

  /// Adds to `answered` the places among the keys asked of those that `carried` answers.
  void Find(const std::u16string& carried, std::vector<std::size_t>& answered) const {
    if (ByOwnText) {
      const auto [first, last] =
          ByText.equal_range(IndexText(Compared(carried, Key.Comparison), Key.Comparison));
      for (auto match = first; match != last; ++match)
        answered.push_back(match->second);
      return;
    }
    for (std::size_t k = 0; k < Keys.size(); ++k) {
      if (Answers(carried, Keys[k], Key, Relation))
        answered.push_back(k);
    }
  }

private:
  const std::vector<std::u16string>& Keys;
  const AnswerKey& Key;
  const KeyRelation Relation;
  const bool ByOwnText;
  std::unordered_multimap<std::u16string, std::size_t> ByText;
};

/// Puts into `answered` the places among the keys asked of those that an item's keys answer, and
/// returns how many of them its first key answers. What the first key answers comes first: an item
/// that its first key does not place among the keys asked, but its second does, names by the first
/// another item than the one asked.
std::size_t FindAnswered(const AskedKeyIndex& index, const std::vector<std::u16string>& carried,
                         std::vector<std::size_t>& answered) {
  answered.clear();
  std::size_t byFirst = 0;
  for (const std::u16string& one : carried) {
    index.Find(one, answered);
    if (&one == &carried.front())
      byFirst = answered.size();
  }
  return byFirst;
}

/// Adds an item of a method of two keys that answers `asked` by its second key alone to `halves`,
/// unless its first key is empty.
void NoteOtherHalf(const AnswerKey& key, const Schema::StructType& item, const void* value,
                   const std::u16string& asked, std::vector<OtherHalf>& halves) {
  if (key.FieldCount != 2)
    return;
  std::u16string first = KeyAt(key, 0, item, value);
  if (!first.empty())
    halves.push_back(
        {.Asked = asked, .First = std::move(first), .Second = KeyAt(key, 1, item, value)});
}

/// The refusal of an item whose keys, `carried`, answer none of the keys asked.
Common::Error OfAnotherKey(const MethodDescription& method, const std::vector<std::u16string>& keys,
                           const std::vector<std::u16string>& carried) {
  return Common::Error(Code::AnswerOfAnotherKey,
                       Common::Format(Msg::IpcAnswerOfAnotherKey, MethodName(method.Descriptor()),
                                      Listed(keys), Listed(carried)));
}

/// Counts an item once for each key asked that it answers, in `answers`. An item that carries the
/// key asked in two of its fields answers it once.
void CountOnce(std::vector<std::size_t>& answered, std::vector<std::size_t>& answers) {
  std::ranges::sort(answered);
  const auto repeated = std::ranges::unique(answered);
  answered.erase(repeated.begin(), repeated.end());
  for (const std::size_t k : answered)
    ++answers[k];
}

struct GuidHash {
  std::size_t operator()(const Common::Guid& id) const {
    std::uint64_t halves[2];
    static_assert(sizeof halves == sizeof id);
    std::memcpy(halves, &id, sizeof id);
    return static_cast<std::size_t>((halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15u)) *
                                    0xC2B2AE3D27D4EB4Fu);
  }
};

/// The keys asked, each once, and whether each has been answered, in one flat table: a page of a
/// hundred keys costs three allocations, where a map made a node of each. A slot is chosen by the
/// high bits of the hash, which a product mixes best, and holds the place of its key in Keys.
template <typename Seen, typename Hash>
class AnsweredKeys {
public:
  explicit AnsweredKeys(std::size_t count)
    : Bits(std::bit_width(std::max<std::size_t>(2 * count, MinimumSlots) - 1)),
      Slots(std::size_t{1} << Bits, Empty) {
    Keys.reserve(count);
  }

  /// A key asked twice is kept once.
  void Ask(Seen key) {
    std::size_t& slot = SlotOf(key);
    if (slot != Empty)
      return;
    slot = Keys.size();
    Keys.push_back({std::move(key), false});
  }

  /// False for a key not asked, or one that is answered already; otherwise it is answered now.
  bool Answer(const Seen& key) {
    const std::size_t slot = SlotOf(key);
    if (slot == Empty || Keys[slot].second)
      return false;
    Keys[slot].second = true;
    return true;
  }

private:
  static constexpr std::size_t Empty = SIZE_MAX;
  static constexpr std::size_t MinimumSlots = 8;

  /// At least half the slots stay empty, so the search ends.
  std::size_t& SlotOf(const Seen& key) {
    const std::size_t mask = Slots.size() - 1;
    const std::uint64_t hash = Hash{}(key);
    for (std::size_t at = static_cast<std::size_t>(hash >> (64 - Bits));; at = (at + 1) & mask) {
      std::size_t& slot = Slots[at];
      if (slot == Empty || Keys[slot].first == key)
        return slot;
    }
  }

  const int Bits;
  std::vector<std::size_t> Slots;
  std::vector<std::pair<Seen, bool>> Keys;
};

/// For a key of one field, a GUID or a text, that an item carries as it was asked: whether every
/// item answers a key asked, and none a key that another answers, each key asked and answered
/// meeting in one lookup, with no text made. False says only that the answer must be looked at
/// as HoldToKeys does, which names what is wrong.
template <typename Key>
bool EachAnswersOneKey(const AnswerKey& key, const Schema::Type& askedType, const void* asked,
                       const Schema::Type& answerType, const void* answer) {
  // A key that needs a copy to be compared is left to HoldToKeys.
  const auto view = [&](const void* at) {
    if constexpr (std::is_same_v<Key, Common::Guid>)
      return std::optional(*static_cast<const Common::Guid*>(at));
    else
      return ComparedInPlace(*static_cast<const std::u16string*>(at), key.Comparison);
  };
  using Seen = decltype(view(nullptr))::value_type;
  const auto isNone = [](const Seen& one) {
    if constexpr (std::is_same_v<Key, Common::Guid>)
      return one.IsNull();
    else
      return one.empty();
  };
  using Hash = std::conditional_t<std::is_same_v<Key, Common::Guid>, GuidHash, std::hash<Seen>>;
  const Schema::Type* askedItem = nullptr;
  const std::vector<const void*> keys = ItemsOf(askedType, asked, askedItem);
  AnsweredKeys<Seen, Hash> answered(keys.size());
  for (const void* each : keys) {
    std::optional<Seen> seen = view(each);
    if (!seen)
      return false;
    answered.Ask(std::move(*seen));
  }

  const Schema::Type* itemType = nullptr;
  const std::vector<const void*> items = ItemsOf(answerType, answer, itemType);
  const Schema::StructType& item = StructOf(*itemType);
  const bool isList = &answerType != itemType;
  for (const void* each : items) {
    const std::optional<Seen> carried = view(KeyPlace(key, 0, item, each).second);
    if (!carried)
      return false;
    if (isNone(*carried))
      return !isList;
    if (!answered.Answer(*carried))
      return false;
  }
  return true;
}

/// Whether the answer holds as EachAnswersOneKey says, for a method whose key allows the lookup.
bool HoldsByOneLookup(const MethodDescription& method, const void* asked, const void* answer,
                      KeyRelation relation) {
  const AnswerKey& key = method.Key();
  if (key.FieldCount != 1 || relation == KeyRelation::Holding)
    return false;
  const Schema::Type& askedType =
      method.Parameters()[static_cast<std::size_t>(key.Asked)].ValueType;
  const Schema::Type* askedItem = &askedType;
  if (const auto* list = dynamic_cast<const Schema::ContainerType*>(&askedType))
    askedItem = &list->Item;
  const Schema::Type& answerType = method.Parameters()[key.Answer].ValueType;
  const Schema::Type* answerItem = &answerType;
  if (const auto* list = dynamic_cast<const Schema::ContainerType*>(&answerType))
    answerItem = &list->Item;
  const auto* item = dynamic_cast<const Schema::StructType*>(answerItem);
  if (!item)
    return false;
  // The type of the key field, as an item of no value would give it.
  const Schema::Field outer = item->Fields[key.Fields[0].Field];
  const Schema::Type* carried = &outer.ValueType;
  if (key.Fields[0].Inner >= 0) {
    const auto* inner = dynamic_cast<const Schema::StructType*>(carried);
    if (!inner)
      return false;
    carried = &inner->Fields[static_cast<std::size_t>(key.Fields[0].Inner)].ValueType;
  }
  if (carried != askedItem)
    return false;
  if (carried == &Schema::Scalar<Common::Guid>)
    return EachAnswersOneKey<Common::Guid>(key, askedType, asked, answerType, answer);
  if (carried == &Schema::Scalar<std::u16string>)
    return EachAnswersOneKey<std::u16string>(key, askedType, asked, answerType, answer);
  return false;
}

}  // namespace

bool IsSamePath(std::u16string_view one, std::u16string_view other) {
  return IsSameKey(Compared(one, KeyComparison::Path), Compared(other, KeyComparison::Path),
                   KeyComparison::Path);
}

bool IsPathWithin(std::u16string_view inner, std::u16string_view outer) {
  return LiesWithin(Compared(inner, KeyComparison::Path), Compared(outer, KeyComparison::Path));
}

Common::Error HoldToKeys(const MethodDescription& method, const void* asked, const void* answer,
                         KeyRelation relation, std::vector<OtherHalf>* otherHalves) {
  const AnswerKey& key = method.Key();
  if (!key.IsKeyed())
    return {};
  // The usual answer holds at the cost of a lookup a key; the texts that name what does not hold
  // are made only for a refusal.
  if (HoldsByOneLookup(method, asked, answer, relation))
    return {};
  const std::vector<std::u16string> keys = AskedKeys(method, asked);

  const Schema::Type* itemType = nullptr;
  const Schema::Type& answerType = method.Parameters()[key.Answer].ValueType;
  const std::vector<const void*> items = ItemsOf(answerType, answer, itemType);
  const Schema::StructType& item = StructOf(*itemType);
  // A single answer that carries no key at all is the service's way of saying that it found
  // nothing; in a list, an item without a key names nothing that was asked.
  const bool isList = &answerType != itemType;

  const AskedKeyIndex index(keys, key, relation);
  // For each item, how many items answer each key asked.
  std::vector<std::size_t> answers(keys.size());
  std::vector<std::size_t> answered;
  for (const void* each : items) {
    const std::vector<std::u16string> carried = KeysOf(key, item, each, relation);
    if (carried.empty() && !isList)
      return {};
    const std::size_t byFirst = FindAnswered(index, carried, answered);
    if (otherHalves && byFirst == 0 && !answered.empty())
      NoteOtherHalf(key, item, each, keys[answered.front()], *otherHalves);
    if (answered.empty())
      return OfAnotherKey(method, keys, carried);
    CountOnce(answered, answers);
  }
  return AnsweredTwice(method, keys, answers);
}

namespace {

/// A record of two keys as messages name it.
std::u16string RecordText(const std::u16string& first, const std::u16string& second) {
  return Listed(second.empty() || second == first ? std::vector{first}
                                                  : std::vector{first, second});
}

Common::Error OtherRecord(const MethodDescription& method, const OtherHalf& half,
                          const std::u16string& instead) {
  return Common::Error(Code::AnswerOfAnotherKey,
                       Common::Format(Msg::IpcAnswerOfOtherHalf, MethodName(method.Descriptor()),
                                      Listed({half.Asked}), RecordText(half.First, half.Second),
                                      Listed({half.First}), instead));
}

}  // namespace

Common::Error HoldToAskedBack(const MethodDescription& method, const std::vector<OtherHalf>& halves,
                              const void* answer) {
  const AnswerKey& key = method.Key();
  const Schema::Type* itemType = nullptr;
  const std::vector<const void*> items =
      ItemsOf(method.Parameters()[key.Answer].ValueType, answer, itemType);
  const Schema::StructType& item = StructOf(*itemType);
  for (const OtherHalf& half : halves) {
    const auto again = std::ranges::find_if(items, [&](const void* each) {
      return IsSameKey(Compared(KeyAt(key, 0, item, each), key.Comparison),
                       Compared(half.First, key.Comparison), key.Comparison);
    });
    if (again == items.end())
      return OtherRecord(method, half, u"nothing");
    const std::u16string second = KeyAt(key, 1, item, *again);
    if (!IsSameKey(Compared(second, key.Comparison), Compared(half.Second, key.Comparison),
                   key.Comparison))
      return OtherRecord(method, half, RecordText(half.First, second));
  }
  return {};
}

Common::Error AskedBackInVain(const MethodDescription& method, const std::vector<OtherHalf>& halves,
                              const Common::Error& failure) {
  return OtherRecord(method, halves.front(), u"no record of it").SetNested(failure);
}

bool IsContradictedAnswer(const Common::Error& error) {
  return error.GetCode() == Code::AnswerOfAnotherKey || error.GetCode() == Code::AnswerGivenTwice ||
         error.GetCode() == Code::AnswerOfOtherCount;
}

}  // namespace Binding
