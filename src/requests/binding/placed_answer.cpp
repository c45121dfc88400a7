#include "requests/binding/placed_answer.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "data/schema/container_type.h"
#include "data/schema/optional_type.h"
#include "data/schema/scalar_type.h"
#include "messages/ipc.h"
#include "requests/binding/error_codes.h"
#include "requests/binding/key_text.h"

namespace Binding {
namespace {

using KeyVisitor = std::function<void(const Schema::Type&, const void*, const std::u16string&)>;
/// The value of a parameter, by its place.
using ValueOf = std::function<const void*(std::size_t)>;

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
  std::u16string text = Common::Widen(method.Parameters()[parameter].Name());
  const Schema::Type* type = &method.Parameters()[parameter].ValueType;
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

namespace {

/// The keys of each place sent, in their order.
std::vector<std::vector<std::u16string>> SentPlaces(const MethodDescription& method,
                                                    const ValueOf& sentOf) {
  const PlacedAnswer& placed = method.Placed();
  const Schema::ContainerType& sent = ListOf(method.Parameters()[placed.Sent].ValueType);
  std::vector<std::vector<std::u16string>> places;
  sent.ForEach(sentOf(placed.Sent), [&](const void* item) {
    places.push_back(KeysAt(sent.Item, item, placed.SentKey));
  });
  return places;
}

/// The items of each list of a placed answer, in their order, with the keys of places that they
/// carry, and how many of each have been given their places.
class AnsweredLists {
public:
  AnsweredLists(const MethodDescription& method, const ValueOf& valueOf) {
    const PlacedAnswer& placed = method.Placed();
    for (std::size_t k = 0; k < 2 && placed.Answers[k] >= 0; ++k) {
      const auto parameter = static_cast<std::size_t>(placed.Answers[k]);
      const Schema::ContainerType& list = ListOf(method.Parameters()[parameter].ValueType);
      list.ForEach(valueOf(parameter), [&](const void* item) {
        Lists[k].push_back({item, KeysAt(list.Item, item, placed.Key)});
      });
    }
  }

  std::size_t Size() const { return Lists[0].size() + Lists[1].size(); }

  /// The next item of either list that has not been given a place; there is one while places are
  /// left, as the answer has as many items as there are places.
  const PlacedItem& Front() const { return Head(0) ? *Head(0) : *Head(1); }

  /// Gives the place to the next item of either list that carries its key, else to the next that
  /// carries none, so that each list keeps the order of the places; null for a place that neither
  /// list's next item answers.
  const PlacedItem* Take(const std::vector<std::u16string>& place) {
    std::optional<std::size_t> taken;
    for (const bool byKey : {true, false}) {
      for (std::size_t k = 0; k < 2 && !taken; ++k) {
        const PlacedItem* item = Head(k);
        if (item &&
            (byKey ? !item->Keys.empty() && AnswersPlace(item->Keys, place) : item->Keys.empty()))
          taken = k;
      }
    }
    if (!taken) {
      // Nothing was sent there to hold the item to.
      if (!place.empty())
        return nullptr;
      taken = Head(0) ? 0 : 1;
    }
    return &Lists[*taken][Next[*taken]++];
  }

private:
  const PlacedItem* Head(std::size_t k) const {
    return Next[k] < Lists[k].size() ? &Lists[k][Next[k]] : nullptr;
  }

  std::vector<PlacedItem> Lists[2];
  std::size_t Next[2] = {0, 0};
};

/// The values among which a result of each item must be, where the declaration names them.
std::unordered_set<std::u16string> ResultsAmong(const MethodDescription& method,
                                                const ValueOf& valueOf) {
  const PlacedAnswer& placed = method.Placed();
  std::unordered_set<std::u16string> results;
  if (placed.Among >= 0) {
    const auto among = static_cast<std::size_t>(placed.Among);
    for (std::u16string& each :
         KeysAt(method.Parameters()[among].ValueType, valueOf(among), placed.ResultsIn))
      results.insert(std::move(each));
  }
  return results;
}

/// The refusal of a result that the item given `place` carries, and that is not among `results`.
Common::Error HoldResults(const MethodDescription& method, const std::u16string& name,
                          const std::vector<std::u16string>& place, const Schema::Type& itemType,
                          const PlacedItem& item,
                          const std::unordered_set<std::u16string>& results) {
  const PlacedAnswer& placed = method.Placed();
  for (const std::u16string& result : KeysAt(itemType, item.Value, placed.Result)) {
    if (!results.contains(result))
      return Common::Error(
          Code::AnswerOfAnotherKey,
          Common::Format(
              Msg::IpcPlacedResultElsewhere, name, Listed(place), Listed({result}),
              PathText(method, static_cast<std::size_t>(placed.Among), placed.ResultsIn)));
  }
  return {};
}

}  // namespace

Common::Error HoldToPlaces(const MethodDescription& method, const ValueOf& valueOf,
                           const ValueOf& sentOf) {
  const PlacedAnswer& placed = method.Placed();
  if (!placed.IsPlaced())
    return {};
  const std::vector<std::vector<std::u16string>> places = SentPlaces(method, sentOf);
  AnsweredLists lists(method, valueOf);
  const std::u16string name = MethodName(method.Descriptor());
  if (lists.Size() != places.size())
    return Common::Error(
        Code::AnswerOfOtherCount,
        Common::Format(Msg::IpcPlacedAnswerOfOtherCount, name, lists.Size(), places.size()));

  const std::unordered_set<std::u16string> results = ResultsAmong(method, valueOf);
  const Schema::Type& itemType =
      ListOf(method.Parameters()[static_cast<std::size_t>(placed.Answers[0])].ValueType).Item;
  for (const std::vector<std::u16string>& place : places) {
    const PlacedItem* item = lists.Take(place);
    if (!item)
      return Common::Error(Code::AnswerOfAnotherKey,
                           Common::Format(Msg::IpcPlacedAnswerOfAnother, name, Listed(place),
                                          Listed(lists.Front().Keys)));
    if (placed.Among < 0)
      continue;
    if (Common::Error held = HoldResults(method, name, place, itemType, *item, results))
      return held;
  }
  return {};
}

}  // namespace Binding
