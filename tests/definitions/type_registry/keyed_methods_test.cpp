#include <gtest/gtest.h>

#include "base/common/guid.h"
#include "base/common/text_conversion.h"
#include "data/schema/container_type.h"
#include "data/schema/optional_type.h"
#include "data/schema/scalar_type.h"
#include "requests/binding/error_codes.h"
#include "tests/definitions/type_registry/type_list.h"
#include "tests/support/definitions/packet_text.h"
#include "tests/support/errors.h"
#include "tests/support/stubs/stub.h"

// Every method declared with `answers` is taken through answers that contradict the key asked,
// or the places sent, by itself: a new keyed or placed method is covered with no test of its own.

namespace Testing {
namespace {

using Common::ErrorCode;

/// The key asked, another one, and the one asked as a path may also be written.
enum class Key { Asked, Other, AskedWithSlash };

std::u16string TextOf(Key key) {
  switch (key) {
    case Key::Asked:
      return u"/srv/backups";
    case Key::Other:
      return u"/mnt/offsite";
    case Key::AskedWithSlash:
      return u"/srv/backups/";
  }
  return {};
}

constexpr Common::Guid AskedId = Common::MakeGuid("0B781614-5AED-4A10-9B79-0A607CB7EEAE");
constexpr Common::Guid OtherId = Common::MakeGuid("6F1A2C3D-4B5E-4F60-8172-93A4B5C6D7E8");

void SetKey(const Schema::Type& type, void* value, Key key) {
  if (&type == &Schema::Scalar<Common::Guid>)
    *static_cast<Common::Guid*>(value) = key == Key::Other ? OtherId : AskedId;
  else
    *static_cast<std::u16string*>(value) = TextOf(key);
}

/// A list gets one item for each key; a single value takes the one key.
void SetEach(const Schema::Type& type, void* value, const std::vector<Key>& keys,
             const std::function<void(const Schema::Type&, void*, Key)>& set) {
  const auto* list = dynamic_cast<const Schema::ContainerType*>(&type);
  if (!list) {
    set(type, value, keys.at(0));
    return;
  }
  list->Clear(value);
  for (const Key key : keys)
    list->Add(value, [&](void* item) {
      set(list->Item, item, key);
      return true;
    });
}

bool IsGuid(const Schema::Type& type) {
  const auto* list = dynamic_cast<const Schema::ContainerType*>(&type);
  return &(list ? list->Item : type) == &Schema::Scalar<Common::Guid>;
}

std::string Named(const Binding::RequestDescriptor& descriptor) {
  return std::string(descriptor.InterfaceName()) + "." + std::string(descriptor.MethodName());
}

TEST(Definitions, EveryAnswerByKeyIsHeldToTheKeyAsked) {
  const std::vector<KeyedMethod> methods = KeyedMethods();
  ASSERT_FALSE(methods.empty());

  for (const KeyedMethod& keyed : methods) {
    const Binding::MethodDescription& method = keyed.Method;
    const Binding::AnswerKey& key = method.Key();
    SCOPED_TRACE(Named(method.Descriptor()));
    ASSERT_TRUE(key.IsKeyed());
    const Binding::Parameter asked = method.Parameters()[static_cast<std::size_t>(key.Asked)];
    const Binding::Parameter answer = method.Parameters()[key.Answer];
    const bool isList = dynamic_cast<const Schema::ContainerType*>(&answer.ValueType) != nullptr;
    // A GUID has one form: the slash that a path may end with is no part of it.
    const bool slashIsSame =
        key.Comparison == Binding::KeyComparison::Path || IsGuid(asked.ValueType);

    // A list of keys asks for the other key too, where the item of one key in the place of the
    // other's is told from a twin: the refusal names both.
    const bool asksList = dynamic_cast<const Schema::ContainerType*>(&asked.ValueType) != nullptr;
    const struct {
      std::vector<Key> Answered;
      ErrorCode Expected;
      std::vector<Key> Asking = {Key::Asked};
    } cases[] = {
        {{Key::Asked}, 0},
        {{Key::Other}, Binding::Code::AnswerOfAnotherKey},
        {{Key::AskedWithSlash}, slashIsSame ? 0 : Binding::Code::AnswerOfAnotherKey},
        {{Key::Asked, Key::Other}, isList ? Binding::Code::AnswerOfAnotherKey : 0},
        {{Key::Asked, Key::Asked}, isList ? Binding::Code::AnswerGivenTwice : 0},
        {{Key::Asked, Key::AskedWithSlash},
         isList && slashIsSame ? Binding::Code::AnswerGivenTwice
         : isList              ? Binding::Code::AnswerOfAnotherKey
                               : 0},
        {{Key::Asked, Key::Asked},
         isList ? Binding::Code::AnswerGivenTwice : 0,
         asksList ? std::vector{Key::Asked, Key::Other} : std::vector{Key::Asked}},
    };
    for (const auto& [answered, expected, asking] : cases) {
      SCOPED_TRACE(answered.size());
      keyed.WithCall(method, [&](std::span<void* const> values, const auto& build) {
        SetEach(asked.ValueType, values[static_cast<std::size_t>(key.Asked)], asking, SetKey);
        SetEach(answer.ValueType, values[key.Answer], answered,
                [&](const Schema::Type& type, void* item, Key each) {
                  const auto& fields = static_cast<const Schema::StructType&>(type).Fields;
                  const Binding::KeyField where = key.Fields[0];
                  const Schema::Field field = fields[where.Field];
                  if (where.Inner < 0) {
                    SetKey(field.ValueType, field.In(item), each);
                    return;
                  }
                  const Schema::Field inner =
                      static_cast<const Schema::StructType&>(field.ValueType)
                          .Fields[static_cast<std::size_t>(where.Inner)];
                  SetKey(inner.ValueType, inner.In(field.In(item)), each);
                });
        const std::string reply = WriteReply(method, {}, values);
        const Common::Error outcome = build()->ReadReplyPacket(reply);
        EXPECT_EQ(outcome.GetCode(), expected) << outcome;
        if (expected == Binding::Code::AnswerOfAnotherKey ||
            (expected == Binding::Code::AnswerGivenTwice && asking.size() > 1)) {
          // Both answers are named, and the method that gave them.
          const std::string text = Common::Utf16ToUtf8(outcome.GetText());
          const bool byGuid = IsGuid(asked.ValueType);
          const std::u16string both[] = {byGuid ? Common::GuidToText(AskedId) : TextOf(Key::Asked),
                                         byGuid ? Common::GuidToText(OtherId) : TextOf(Key::Other)};
          EXPECT_NE(text.find(Named(method.Descriptor())), std::string::npos) << text;
          for (const std::u16string& each : both)
            EXPECT_NE(text.find("'" + Common::Utf16ToUtf8(each) + "'"), std::string::npos) << text;
        }
      });
    }
  }
}

/// The keys of places, and results: those sent, one that nobody sent, and one that the answer
/// holds among its results or not.
enum class Placed { First, Second, Other, HeldResult, NoResult };

template <typename Number>
bool SetNumber(const Schema::Type& type, void* at, Placed key) {
  if (&type != &Schema::Scalar<Number>)
    return false;
  constexpr Number Numbers[] = {11, 12, 13, 21, 99};
  *static_cast<Number*>(at) = Numbers[static_cast<int>(key)];
  return true;
}

std::u16string PlacedText(Placed key) {
  constexpr const char16_t* Texts[] = {u"first", u"second", u"other", u"held", u"elsewhere"};
  return Texts[static_cast<int>(key)];
}

Common::Guid PlacedGuid(Placed key) {
  Common::Guid guid = AskedId;
  guid.Data4[7] = static_cast<std::uint8_t>(key);
  return guid;
}

/// Sets the value at the end of the path, making a new item of each list and a value of each
/// pointer or optional on the way.
void SetAt(const Schema::Type& type, void* value, const Binding::FieldPath& path, std::size_t step,
           Placed key) {
  if (const auto* holder = dynamic_cast<const Schema::HolderType*>(&type)) {
    holder->Set(value, [&](void* held) {
      SetAt(holder->Held, held, path, step, key);
      return true;
    });
  } else if (const auto* list = dynamic_cast<const Schema::ContainerType*>(&type)) {
    list->Add(value, [&](void* item) {
      SetAt(list->Item, item, path, step, key);
      return true;
    });
  } else if (step < path.Length) {
    const Schema::Field field =
        static_cast<const Schema::StructType&>(type).Fields[path.Fields[step]];
    SetAt(field.ValueType, field.In(value), path, step + 1, key);
  } else if (&type == &Schema::Scalar<std::u16string>) {
    *static_cast<std::u16string*>(value) = PlacedText(key);
  } else if (&type == &Schema::Scalar<Common::Guid>) {
    *static_cast<Common::Guid*>(value) = PlacedGuid(key);
  } else {
    SetNumber<std::uint8_t>(type, value, key) || SetNumber<std::uint16_t>(type, value, key) ||
        SetNumber<std::uint32_t>(type, value, key) || SetNumber<std::uint64_t>(type, value, key) ||
        SetNumber<std::int16_t>(type, value, key) || SetNumber<std::int32_t>(type, value, key) ||
        SetNumber<std::int64_t>(type, value, key);
  }
}

/// The key as a refusal names it.
std::string PlacedName(const Binding::MethodDescription& method, Placed key) {
  const Binding::PlacedAnswer& placed = method.Placed();
  const auto unwrapped = [](const Schema::Type* type) {
    while (true) {
      if (const auto* holder = dynamic_cast<const Schema::HolderType*>(type))
        type = &holder->Held;
      else if (const auto* list = dynamic_cast<const Schema::ContainerType*>(type))
        type = &list->Item;
      else
        return type;
    }
  };
  const Schema::Type* type =
      unwrapped(&method.Parameters()[static_cast<std::size_t>(placed.Answers[0])].ValueType);
  for (std::uint32_t step = 0; step < placed.Key.Length; ++step)
    type = unwrapped(
        &static_cast<const Schema::StructType*>(type)->Fields[placed.Key.Fields[step]].ValueType);
  if (type == &Schema::Scalar<std::u16string>)
    return "'" + Common::Utf16ToUtf8(PlacedText(key)) + "'";
  if (type == &Schema::Scalar<Common::Guid>)
    return "'" + Common::Utf16ToUtf8(Common::GuidToText(PlacedGuid(key))) + "'";
  constexpr const char* Numbers[] = {"11", "12", "13", "21", "99"};
  return "'" + std::string(Numbers[static_cast<int>(key)]) + "'";
}

TEST(Definitions, EveryAnswerByPlaceIsHeldToThePlacesSent) {
  // A view carries a password, which travels enciphered.
  const ScopedObscurerKey key;
  const std::vector<KeyedMethod> methods = PlacedMethods();
  ASSERT_FALSE(methods.empty());

  for (const KeyedMethod& keyed : methods) {
    const Binding::MethodDescription& method = keyed.Method;
    const Binding::PlacedAnswer& placed = method.Placed();
    SCOPED_TRACE(Named(method.Descriptor()));
    ASSERT_TRUE(placed.IsPlaced());
    const bool twoLists = placed.Answers[1] >= 0;
    const bool hasResults = placed.Among >= 0;
    using enum Placed;
    // None for an item that leaves its key out, which answers its place.
    using Item = std::optional<Placed>;
    const struct {
      const char* Name;
      std::vector<Item> Answered;
      ErrorCode Expected;
      /// The items of the second list, where there is one.
      std::vector<Item> Second = {};
      Placed Result = HeldResult;
      std::vector<Placed> Named = {};
    } cases[] = {
        {"in their places", {First, Second}, 0},
        {"a key left out", {std::nullopt, Second}, 0},
        {"rotated",
         {Second, First},
         Binding::Code::AnswerOfAnotherKey,
         {},
         HeldResult,
         {First, Second}},
        {"another key",
         {First, Other},
         Binding::Code::AnswerOfAnotherKey,
         {},
         HeldResult,
         {Second, Other}},
        {"one short", {First}, Binding::Code::AnswerOfOtherCount},
        {"one more", {First, Second, Second}, Binding::Code::AnswerOfOtherCount},
        {"in two lists", {Second}, twoLists ? 0 : Binding::Code::AnswerOfOtherCount, {First}},
        {"a result that the answer does not hold",
         {First, Second},
         hasResults ? Binding::Code::AnswerOfAnotherKey : 0,
         {},
         NoResult},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      keyed.WithCall(method, [&](std::span<void* const> values, const auto& build) {
        const auto fill = [&](std::size_t parameter, const std::vector<Item>& items,
                              const Binding::FieldPath& path, bool answered) {
          const auto& list =
              static_cast<const Schema::ContainerType&>(method.Parameters()[parameter].ValueType);
          list.Clear(values[parameter]);
          for (const Item& item : items) {
            // A filler holds a few references only.
            const struct {
              const Schema::Type& Type;
              const Binding::FieldPath& Key;
              const Binding::FieldPath* Result;
              Placed Answered;
              Placed ResultKey;
            } made{list.Item, path, hasResults && answered ? &placed.Result : nullptr,
                   item.value_or(First), c.Result};
            const bool keyed = item.has_value();
            list.Add(values[parameter], [&made, keyed](void* each) {
              if (keyed)
                SetAt(made.Type, each, made.Key, 0, made.Answered);
              if (keyed && made.Result)
                SetAt(made.Type, each, *made.Result, 0, made.ResultKey);
              return true;
            });
          }
        };
        fill(placed.Sent, {First, Second}, placed.SentKey, false);
        const Binding::RequestPtr request = build();
        fill(static_cast<std::size_t>(placed.Answers[0]), c.Answered, placed.Key, true);
        if (twoLists)
          fill(static_cast<std::size_t>(placed.Answers[1]), c.Second, placed.Key, true);
        if (hasResults)
          SetAt(method.Parameters()[static_cast<std::size_t>(placed.Among)].ValueType,
                values[static_cast<std::size_t>(placed.Among)], placed.ResultsIn, 0, HeldResult);
        const Common::Error outcome = request->ReadReplyPacket(WriteReply(method, {}, values));
        EXPECT_EQ(outcome.GetCode(), c.Expected) << outcome;
        // What was sent in the place and what was answered there are named, with the method.
        const std::string text = Common::Utf16ToUtf8(outcome.GetText());
        if (c.Expected) {
          EXPECT_NE(text.find(Testing::Named(method.Descriptor())), std::string::npos) << text;
        }
        for (const Placed each : c.Named)
          EXPECT_NE(text.find(PlacedName(method, each)), std::string::npos) << text;
      });
    }
  }
}

}  // namespace
}  // namespace Testing
