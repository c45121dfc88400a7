#include "requests/binding/answer_key.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/common/address_password.h"
#include "base/common/format.h"
#include "base/common/guid.h"
#include "base/common/text_conversion.h"
#include "data/schema/container_type.h"
#include "data/schema/optional_type.h"
#include "data/schema/scalar_type.h"
#include "messages/ipc.h"
#include "requests/binding/error_codes.h"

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

/// A key as text: a GUID in its one form, so that texts compare as the GUIDs do. The null GUID
/// is no key, as an empty text is none.
std::u16string KeyText(const Schema::Type& type, const void* key) {
  if (&type == &Schema::Scalar<std::u16string>)
    return *static_cast<const std::u16string*>(key);
  if (&type == &Schema::Scalar<Common::Guid>) {
    const auto& id = *static_cast<const Common::Guid*>(key);
    return id.IsNull() ? std::u16string() : Common::GuidToText(id);
  }
  throw std::logic_error("A key is a text or a GUID.");
}

const Schema::StructType& StructOf(const Schema::Type& type) {
  const auto* found = dynamic_cast<const Schema::StructType*>(&type);
  if (!found)
    throw std::logic_error("An answer by key is a struct, or a list of them.");
  return *found;
}

/// The text of one key field of an item; empty for none.
std::u16string KeyAt(const AnswerKey& key, std::uint32_t i, const Schema::StructType& item,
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

bool IsSeparator(char16_t c) {
  return c == u'/' || c == u'\\';
}

std::u16string_view Compared(std::u16string_view key, KeyComparison comparison) {
  if (comparison == KeyComparison::Path && key.size() > 1 && IsSeparator(key.back()))
    key.remove_suffix(1);
  return key;
}

/// Whether `inner` lies within `outer`, both compared already.
bool LiesWithin(std::u16string_view inner, std::u16string_view outer) {
  if (outer.empty() || !inner.starts_with(outer) || inner.size() == outer.size())
    return false;
  const char16_t next = inner[outer.size()];
  return IsSeparator(next) || next == u'?' || next == u'#' || IsSeparator(outer.back());
}

/// Whether the item's key `carried` answers the key `asked`.
bool Answers(std::u16string_view carried, std::u16string_view asked, const AnswerKey& key,
             KeyRelation relation) {
  carried = Compared(carried, key.Comparison);
  asked = Compared(asked, key.Comparison);
  if (carried == asked)
    return true;
  return relation == KeyRelation::Holding && key.Comparison == KeyComparison::Path &&
         LiesWithin(asked, carried);
}

std::u16string MethodName(const RequestDescriptor& descriptor) {
  return Common::Widen(descriptor.InterfaceName) + u'.' + Common::Widen(descriptor.MethodName);
}

std::u16string Listed(const std::vector<std::u16string>& keys) {
  std::u16string text;
  for (const std::u16string& key : keys)
    text += (text.empty() ? u"'" : u", '") + Common::MaskAddressPassword(key) + u'\'';
  return text.empty() ? u"nothing" : text;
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
  const std::u16string name = MethodName(method.Descriptor);
  if (unanswered.empty())
    return Common::Error(Code::AnswerGivenTwice,
                         Common::Format(Msg::IpcAnswerGivenTwice, name, Listed({key}), *twice));
  return Common::Error(Code::AnswerGivenTwice,
                       Common::Format(Msg::IpcAnswerGivenTwiceAndNone, name, Listed(keys), *twice,
                                      Listed({key}), Listed(unanswered)));
}

}  // namespace

bool IsSamePath(std::u16string_view one, std::u16string_view other) {
  return Compared(one, KeyComparison::Path) == Compared(other, KeyComparison::Path);
}

bool IsPathWithin(std::u16string_view inner, std::u16string_view outer) {
  return LiesWithin(Compared(inner, KeyComparison::Path), Compared(outer, KeyComparison::Path));
}

Common::Error HoldToKeys(const MethodDescription& method, const void* asked, const void* answer,
                         KeyRelation relation, std::vector<OtherHalf>* otherHalves) {
  const AnswerKey& key = method.Key;
  if (!key.IsKeyed())
    return {};
  const Schema::Type* askedType = nullptr;
  std::vector<std::u16string> keys;
  for (const void* each :
       ItemsOf(method.Parameters[static_cast<std::size_t>(key.Asked)].ValueType, asked, askedType))
    keys.push_back(KeyText(*askedType, each));

  const Schema::Type* itemType = nullptr;
  const Schema::Type& answerType = method.Parameters[key.Answer].ValueType;
  const std::vector<const void*> items = ItemsOf(answerType, answer, itemType);
  const Schema::StructType& item = StructOf(*itemType);
  // A single answer that carries no key at all is the service's way of saying that it found
  // nothing; in a list, an item without a key names nothing that was asked.
  const bool isList = &answerType != itemType;

  // Where an item answers only the key that it carries, the keys asked are found by their text:
  // an answer of many items to as many ids is held in proportion to its size, not to its square.
  std::unordered_multimap<std::u16string_view, std::size_t> byText;
  const bool byOwnText = relation != KeyRelation::Holding;
  if (byOwnText) {
    for (std::size_t k = 0; k < keys.size(); ++k)
      byText.emplace(Compared(keys[k], key.Comparison), k);
  }
  // For each item, how many items answer each key asked.
  std::vector<std::size_t> answers(keys.size());
  std::vector<std::size_t> answered;
  for (const void* each : items) {
    const std::vector<std::u16string> carried = KeysOf(key, item, each, relation);
    if (carried.empty() && !isList)
      return {};
    answered.clear();
    const auto answer = [&](const std::u16string& one) {
      if (byOwnText) {
        const auto [first, last] = byText.equal_range(Compared(one, key.Comparison));
        for (auto match = first; match != last; ++match)
          answered.push_back(match->second);
        return;
      }
      for (std::size_t k = 0; k < keys.size(); ++k) {
        if (Answers(one, keys[k], key, relation))
          answered.push_back(k);
      }
    };
    // What the first key answers comes first: an item that its first key does not place among
    // the keys asked, but its second does, names by the first another item than the one asked.
    std::size_t byFirst = 0;
    for (const std::u16string& one : carried) {
      answer(one);
      if (&one == &carried.front())
        byFirst = answered.size();
    }
    const std::u16string first = key.FieldCount == 2 ? KeyAt(key, 0, item, each) : u"";
    if (otherHalves && !first.empty() && byFirst == 0 && !answered.empty())
      otherHalves->push_back(
          {.Asked = keys[answered.front()], .First = first, .Second = KeyAt(key, 1, item, each)});
    if (answered.empty())
      return Common::Error(Code::AnswerOfAnotherKey,
                           Common::Format(Msg::IpcAnswerOfAnotherKey, MethodName(method.Descriptor),
                                          Listed(keys), Listed(carried)));
    // An item that carries the key asked in two of its fields answers it once.
    std::ranges::sort(answered);
    const auto repeated = std::ranges::unique(answered);
    answered.erase(repeated.begin(), repeated.end());
    for (const std::size_t k : answered)
      ++answers[k];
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
  return Common::Error(
      Code::AnswerOfAnotherKey,
      Common::Format(Msg::IpcAnswerOfOtherHalf, MethodName(method.Descriptor), Listed({half.Asked}),
                     RecordText(half.First, half.Second), Listed({half.First}), instead));
}

}  // namespace

Common::Error HoldToAskedBack(const MethodDescription& method, const std::vector<OtherHalf>& halves,
                              const void* answer) {
  const AnswerKey& key = method.Key;
  const Schema::Type* itemType = nullptr;
  const std::vector<const void*> items =
      ItemsOf(method.Parameters[key.Answer].ValueType, answer, itemType);
  const Schema::StructType& item = StructOf(*itemType);
  for (const OtherHalf& half : halves) {
    const auto again = std::ranges::find_if(items, [&](const void* each) {
      return Compared(KeyAt(key, 0, item, each), key.Comparison) ==
             Compared(half.First, key.Comparison);
    });
    if (again == items.end())
      return OtherRecord(method, half, u"nothing");
    const std::u16string second = KeyAt(key, 1, item, *again);
    if (Compared(second, key.Comparison) != Compared(half.Second, key.Comparison))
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

namespace {

using KeyVisitor = std::function<void(const Schema::Type&, const void*, const std::u16string&)>;

template <typename Number>
bool AppendNumber(const Schema::Type& type, const void* key, std::u16string& text) {
  if (&type != &Schema::Scalar<Number>)
    return false;
  text = Common::Widen(std::to_string(*static_cast<const Number*>(key)));
  return true;
}

void WalkToKeys(const Schema::Type& type, const void* value, const FieldPath& path,
                std::size_t step, const KeyVisitor& visit) {
  if (!value)
    return;
  if (const auto* holder = dynamic_cast<const Schema::HolderType*>(&type)) {
    WalkToKeys(holder->Held, holder->Get(value), path, step, visit);
  } else if (const auto* list = dynamic_cast<const Schema::ContainerType*>(&type)) {
    list->ForEach(value,
                  [&](const void* item) { WalkToKeys(list->Item, item, path, step, visit); });
  } else if (step == path.Length) {
    if (std::u16string text = KeyTextOf(type, value); !text.empty())
      visit(type, value, text);
  } else {
    const Schema::Field field = StructOf(type).Fields[path.Fields[step]];
    WalkToKeys(field.ValueType, field.In(value), path, step + 1, visit);
  }
}

std::vector<std::u16string> KeysAt(const Schema::Type& type, const void* value,
                                   const FieldPath& path) {
  std::vector<std::u16string> keys;
  ForEachKeyAt(type, value, path,
               [&keys](const Schema::Type&, const void*, const std::u16string& text) {
                 keys.push_back(text);
               });
  return keys;
}

const Schema::ContainerType& ListOf(const Schema::Type& type) {
  const auto* list = dynamic_cast<const Schema::ContainerType*>(&type);
  if (!list)
    throw std::logic_error("An answer by place is a list.");
  return *list;
}

/// An item of a placed answer, and the keys of a place that it carries.
struct PlacedItem {
  const void* Value = nullptr;
  std::vector<std::u16string> Keys;
};

bool AnswersPlace(const std::vector<std::u16string>& carried,
                  const std::vector<std::u16string>& place) {
  return std::ranges::all_of(carried, [&place](const std::u16string& key) {
    return std::ranges::find(place, key) != place.end();
  });
}

}  // namespace

std::u16string KeyTextOf(const Schema::Type& type, const void* key) {
  if (&type == &Schema::Scalar<std::u16string> || &type == &Schema::Scalar<Common::Guid>)
    return KeyText(type, key);
  std::u16string text;
  (AppendNumber<std::uint8_t>(type, key, text) || AppendNumber<std::uint16_t>(type, key, text) ||
   AppendNumber<std::uint32_t>(type, key, text) || AppendNumber<std::uint64_t>(type, key, text) ||
   AppendNumber<std::int16_t>(type, key, text) || AppendNumber<std::int32_t>(type, key, text) ||
   AppendNumber<std::int64_t>(type, key, text));
  return text;
}

void ForEachKeyAt(const Schema::Type& type, const void* value, const FieldPath& path,
                  const KeyVisitor& visit) {
  WalkToKeys(type, value, path, 0, visit);
}

std::u16string PathText(const MethodDescription& method, std::size_t parameter,
                        const FieldPath& path) {
  std::u16string text = Common::Widen(method.Parameters[parameter].Name());
  const Schema::Type* type = &method.Parameters[parameter].ValueType;
  for (std::uint32_t step = 0; step < path.Length; ++step) {
    while (true) {
      if (const auto* holder = dynamic_cast<const Schema::HolderType*>(type))
        type = &holder->Held;
      else if (const auto* list = dynamic_cast<const Schema::ContainerType*>(type))
        type = &list->Item;
      else
        break;
    }
    const Schema::Field field = StructOf(*type).Fields[path.Fields[step]];
    text += u'.' + Common::Widen(field.Name());
    type = &field.ValueType;
  }
  return text;
}

Common::Error HoldToPlaces(const MethodDescription& method,
                           const std::function<const void*(std::size_t)>& valueOf,
                           const std::function<const void*(std::size_t)>& sentOf) {
  const PlacedAnswer& placed = method.Placed;
  if (!placed.IsPlaced())
    return {};
  const Schema::ContainerType& sent = ListOf(method.Parameters[placed.Sent].ValueType);
  std::vector<std::vector<std::u16string>> places;
  sent.ForEach(sentOf(placed.Sent), [&](const void* item) {
    places.push_back(KeysAt(sent.Item, item, placed.SentKey));
  });

  // The items of each list, in their order, with the keys of places that they carry.
  std::vector<PlacedItem> lists[2];
  std::size_t answered = 0;
  for (std::size_t k = 0; k < 2 && placed.Answers[k] >= 0; ++k) {
    const auto parameter = static_cast<std::size_t>(placed.Answers[k]);
    const Schema::ContainerType& list = ListOf(method.Parameters[parameter].ValueType);
    list.ForEach(valueOf(parameter), [&](const void* item) {
      lists[k].push_back({item, KeysAt(list.Item, item, placed.Key)});
    });
    answered += lists[k].size();
  }
  const std::u16string name = MethodName(method.Descriptor);
  if (answered != places.size())
    return Common::Error(Code::AnswerOfOtherCount, Common::Format(Msg::IpcPlacedAnswerOfOtherCount,
                                                                  name, answered, places.size()));

  std::unordered_set<std::u16string> results;
  if (placed.Among >= 0) {
    const auto among = static_cast<std::size_t>(placed.Among);
    for (std::u16string& each :
         KeysAt(method.Parameters[among].ValueType, valueOf(among), placed.ResultsIn))
      results.insert(std::move(each));
  }
  const Schema::Type& itemType =
      ListOf(method.Parameters[static_cast<std::size_t>(placed.Answers[0])].ValueType).Item;

  // Of two lists, the place goes to the next item of either that carries its key, else to the next
  // that carries none; each list keeps the order of the places.
  std::size_t next[2] = {0, 0};
  for (const std::vector<std::u16string>& place : places) {
    const auto head = [&](std::size_t k) -> const PlacedItem* {
      return next[k] < lists[k].size() ? &lists[k][next[k]] : nullptr;
    };
    std::optional<std::size_t> taken;
    for (const bool byKey : {true, false}) {
      for (std::size_t k = 0; k < 2 && !taken; ++k) {
        const PlacedItem* item = head(k);
        if (item &&
            (byKey ? !item->Keys.empty() && AnswersPlace(item->Keys, place) : item->Keys.empty()))
          taken = k;
      }
    }
    if (!taken) {
      const PlacedItem& other = head(0) ? *head(0) : *head(1);
      // Nothing was sent there to hold the item to.
      if (!place.empty())
        return Common::Error(
            Code::AnswerOfAnotherKey,
            Common::Format(Msg::IpcPlacedAnswerOfAnother, name, Listed(place), Listed(other.Keys)));
      taken = head(0) ? 0 : 1;
    }
    const PlacedItem& item = lists[*taken][next[*taken]++];
    if (placed.Among < 0)
      continue;
    for (const std::u16string& result : KeysAt(itemType, item.Value, placed.Result)) {
      if (!results.contains(result))
        return Common::Error(
            Code::AnswerOfAnotherKey,
            Common::Format(
                Msg::IpcPlacedResultElsewhere, name, Listed(place), Listed({result}),
                PathText(method, static_cast<std::size_t>(placed.Among), placed.ResultsIn)));
    }
  }
  return {};
}

}  // namespace Binding
