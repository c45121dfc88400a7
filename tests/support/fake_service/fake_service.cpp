/*
 * Makes the service fail, repeat what it was sent or contradict what it was asked, for the methods
 * described to it. Fail installs a fixed reply for a method. EchoRequest and RewriteResults work
 * on the typed arguments of a call: they turn them into units, change those and write them back
 * only where something changed. For a rotated answer, RotatePlaces instead moves items or changes
 * their keys in place, and tells the Contradicter which places no longer hold what was asked for.
 */
#include "tests/support/fake_service/fake_service.h"

#include <algorithm>

#include "base/common/text_conversion.h"
#include "data/schema/container_type.h"
#include "data/schema/scalar_type.h"
#include "data/schema/schema.h"
#include "data/schema/struct_type.h"
#include "interfaces/dml_view.h"
#include "remoting/script/request_script.h"
#include "requests/binding/placed_answer.h"
#include "tests/support/fake_service/echo.h"

namespace Fake {
namespace {

/// The keys of the records that a method declared with two keys answers.
std::optional<TwoKeys> TwoKeysOf(const Binding::MethodDescription& method) {
  const Binding::AnswerKey& key = method.Key();
  // A method whose answer has no key, or a key of another number of fields, gives nothing.
  if (!key.IsKeyed() || key.FieldCount != 2)
    return std::nullopt;
  const Schema::Type* type = &method.Parameters()[key.Answer].ValueType;
  // An answer may be a single record or a list of them; for a list, the keys are looked up in the
  // type of its items.
  if (const auto* list = dynamic_cast<const Schema::ContainerType*>(type))
    type = &list->Item;
  const auto& record = dynamic_cast<const Schema::StructType&>(*type);
  const auto pathOf = [&record](const Binding::KeyField& field) {
    const Schema::Field outer = record.Fields[field.Field];
    std::vector<std::string> path{std::string(outer.Name())};
    // A key lies either in a field of the record or one level deeper. A negative Inner means the
    // field itself, so the path has one name, and otherwise two. The cast to a reference throws if
    // the outer field is no struct.
    if (field.Inner >= 0) {
      const auto& inner = dynamic_cast<const Schema::StructType&>(outer.ValueType);
      path.emplace_back(inner.Fields[static_cast<std::size_t>(field.Inner)].Name());
    }
    return path;
  };
  return TwoKeys{.First = pathOf(key.Fields[0]), .Second = pathOf(key.Fields[1])};
}

/// The keys at the end of a path, as texts, each with where it lies.
struct PlacedKey {
  const Schema::Type* Type;
  // Points into the argument itself, so it is usable only until the list that holds it is written
  // anew.
  void* At;
  // Taken when the key was found. A write through At does not update it, so changed keys have to
  // be read again with KeysAt.
  std::string Text;
};

std::vector<PlacedKey> KeysAt(const Schema::Type& type, void* value,
                              const Binding::FieldPath& path) {
  std::vector<PlacedKey> keys;
  Binding::ForEachKeyAt(type, value, path,
                        [&](const Schema::Type& key, const void* at, const std::u16string& text) {
                          // The value is the handler's own, which the service may rewrite.
                          keys.push_back({&key, const_cast<void*>(at), Common::Utf16ToUtf8(text)});
                        });
  return keys;
}

std::vector<std::string> TextsOf(const std::vector<PlacedKey>& keys) {
  std::vector<std::string> texts;
  for (const PlacedKey& key : keys)
    texts.push_back(key.Text);
  return texts;
}

// Does nothing and returns false if the key is of another type. Types are told apart by the
// address of their one Schema::Scalar object.
template <typename Number>
bool ShiftNumber(const PlacedKey& key) {
  if (key.Type != &Schema::Scalar<Number>)
    return false;
  auto& number = *static_cast<Number*>(key.At);
  // The sum is computed in a wider type for small numbers and cut back: an 8-bit 200 becomes 44,
  // which still differs from the old value.
  number = static_cast<Number>(number + 100);
  return true;
}

/// A key that nobody sent: a text elsewhere, another GUID, a number a hundred more.
void ChangePlacedKey(const PlacedKey& key) {
  if (key.Type == &Schema::Scalar<std::u16string>) {
    *static_cast<std::u16string*>(key.At) += u"-elsewhere";
  } else if (key.Type == &Schema::Scalar<Common::Guid>) {
    // Flipping the bits of one byte always gives a different GUID.
    static_cast<Common::Guid*>(key.At)->Data4[7] ^= 0xFF;
  } else {
    // Stops at the first type that matches, so the number is shifted once; a key of a type not
    // listed here stays as it is.
    ShiftNumber<std::uint8_t>(key) || ShiftNumber<std::uint16_t>(key) ||
        ShiftNumber<std::uint32_t>(key) || ShiftNumber<std::uint64_t>(key) ||
        ShiftNumber<std::int16_t>(key) || ShiftNumber<std::int32_t>(key) ||
        ShiftNumber<std::int64_t>(key);
  }
}

// Copies only between keys of the same type, and reports whether it did.
template <typename Value>
bool CopySame(const PlacedKey& to, const PlacedKey& from) {
  if (to.Type != &Schema::Scalar<Value> || from.Type != to.Type)
    return false;
  *static_cast<Value*>(to.At) = *static_cast<const Value*>(from.At);
  return true;
}

// Tries the types in turn. Returns false, with nothing copied, if the two types differ or are not
// among these.
bool CopyKey(const PlacedKey& to, const PlacedKey& from) {
  return CopySame<std::u16string>(to, from) || CopySame<Common::Guid>(to, from) ||
         CopySame<std::uint8_t>(to, from) || CopySame<std::uint16_t>(to, from) ||
         CopySame<std::uint32_t>(to, from) || CopySame<std::uint64_t>(to, from) ||
         CopySame<std::int16_t>(to, from) || CopySame<std::int32_t>(to, from) ||
         CopySame<std::int64_t>(to, from);
}

/// Rotates the items of an answer by place one place, and an answer of one item names another key
/// in its place, with another of the results that the answer holds.
void RotatePlaces(Contradicter& contradicter, const Binding::MethodDescription& method,
                  std::span<void* const> arguments) {
  const Binding::PlacedAnswer& placed = method.Placed();
  if (!placed.IsPlaced())
    return;
  const std::string source = std::string(method.Descriptor().InterfaceName()) + '.' +
                             std::string(method.Descriptor().MethodName());
  const auto listOf = [&](std::size_t parameter) -> const Schema::ContainerType& {
    return dynamic_cast<const Schema::ContainerType&>(method.Parameters()[parameter].ValueType);
  };
  // What each place holds, as the answer of a service that keeps to what was asked tells it.
  std::vector<std::vector<std::string>> places;
  // Read before any answer is changed, to serve as the yardstick for the comparison at the end.
  listOf(placed.Sent).ForEach(arguments[placed.Sent], [&](const void* item) {
    places.push_back(
        TextsOf(KeysAt(listOf(placed.Sent).Item, const_cast<void*>(item), placed.SentKey)));
  });
  std::vector<void*> items;
  // Answers holds parameter indexes; a negative one stands for no parameter.
  for (const std::int32_t answer : placed.Answers) {
    if (answer < 0)
      continue;
    const auto parameter = static_cast<std::size_t>(answer);
    const Schema::Type& type = method.Parameters()[parameter].ValueType;
    // The list goes through a unit because its element type is known only at run time. Rotating
    // turns a, b, c into b, c, a; a list of one would not change and is handled below.
    Por::Unit list = Schema::ToUnit(type, arguments[parameter]);
    auto& array = list.As<Por::Array>();
    if (array.size() > 1) {
      std::ranges::rotate(array, array.begin() + 1);
      Schema::FromUnit(type, list, arguments[parameter]);
    }
    // The pointers are collected only after the list is written back, since FromUnit may replace
    // its elements. The items of further answer lists follow those of the first.
    listOf(parameter).ForEach(arguments[parameter],
                              [&](const void* item) { items.push_back(const_cast<void*>(item)); });
  }
  // The first answer's item type is used for the items of all the lists, so they have to share it.
  const Schema::Type& itemType = listOf(static_cast<std::size_t>(placed.Answers[0])).Item;
  // A single item cannot trade places, so its key is changed to one that was not sent.
  if (items.size() == 1) {
    const std::vector<PlacedKey> keys = KeysAt(itemType, items.front(), placed.Key);
    std::ranges::for_each(keys, ChangePlacedKey);
    if (placed.Among >= 0) {
      const auto among = static_cast<std::size_t>(placed.Among);
      const std::vector<PlacedKey> held =
          KeysAt(method.Parameters()[among].ValueType, arguments[among], placed.ResultsIn);
      for (const PlacedKey& result : KeysAt(itemType, items.front(), placed.Result)) {
        // Takes the first held result whose text differs. If the answer holds no other, the item
        // keeps its result.
        const auto other = std::ranges::find_if(
            held, [&](const PlacedKey& each) { return each.Text != result.Text; });
        if (other != held.end())
          CopyKey(result, *other);
      }
    }
  }
  // The keys are read anew from the items. A place is told only if its key really differs: when a
  // and b were sent and b and a come back, both are told, but two equal keys that traded places
  // are not.
  for (std::size_t i = 0; i < items.size() && i < places.size(); ++i) {
    const std::vector<std::string> instead = TextsOf(KeysAt(itemType, items[i], placed.Key));
    if (!instead.empty() && instead != places[i])
      contradicter.TellPlaced(source, places[i], instead);
  }
}

}  // namespace

FakeService::FakeService() {
  // The counter calls back into this service, so it must not be called after the service is gone.
  Contradicting->SetCallCounter([this] { return CountMessages(); });
  // One flag for the whole process, so the script's class is registered once however many services
  // are made, on whatever threads.
  static std::once_flag registered;
  std::call_once(registered, [] {
    Serialization::GetPolymorphRegistry()[Binding::RequestScript::ClassID] = [] {
      return std::make_unique<Binding::RequestScript>();
    };
  });
}

void FakeService::Fail(const Binding::MethodDescription& method, Common::Error result) {
  OfferVersion(method.Descriptor());
  // The reply is built once, here, and handed out for each call without a look at its request.
  HandlePackets(method, [reply = Testing::MakeReplyPacket(method.Descriptor(), result)](Call&) {
    return reply;
  });
}

void FakeService::Fail(const Binding::MethodDescription& method, Common::ErrorCode code) {
  Fail(method, Common::Error(code, "The service was told to fail."));
}

Common::Error FakeService::EchoRequest(EchoMemory& memory, const Call& call,
                                       const Binding::MethodDescription& method,
                                       std::span<void* const> arguments, Common::Error result) {
  std::vector<Por::NamedUnit> request;
  // The arguments run parallel to the method's parameters; both are read by the same index.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const Binding::Parameter parameter = method.Parameters()[i];
    if (parameter.IsInRequest())
      request.push_back(
          {std::string(parameter.Name()), Schema::ToUnit(parameter.ValueType, arguments[i])});
  }
  if (memory.Get() == Echo::InErrors) {
    // A call that succeeded and carried no secret stays a success. Any other fails, with the
    // handler's error at the end of the chain if there was one.
    if (!result && !HoldsSecret(request))
      return result;
    return Fake::EchoRequest(std::move(result), request);
  }
  std::vector<std::u16string> secrets = SecretTextsOf(request);
  secrets.push_back(call.Caller.Password);
  // Comes before the check of the result, so the secrets of a failed call are kept too and show up
  // in later answers of the same connection. The logon password is passed with each call, but
  // Carry stores it once.
  const std::vector<std::u16string> carried = memory.Carry(call.Connection, std::move(secrets));
  if (result)
    return result;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const Binding::Parameter parameter = method.Parameters()[i];
    // Only what the method gives back is rewritten; pure input is left alone.
    if (parameter.Direction != Binding::Passing::Out &&
        parameter.Direction != Binding::Passing::InOut)
      continue;
    Por::Unit answer = Schema::ToUnit(parameter.ValueType, arguments[i]);
    if (EchoInFreeText(answer, carried))
      Schema::FromUnit(parameter.ValueType, answer, arguments[i]);
  }
  return result;
}

void FakeService::RewriteResults(Contradicter& contradicter,
                                 const Binding::MethodDescription& method,
                                 std::span<void* const> arguments) {
  // Methods that share the component of OpenStaticView are exempt and keep their answers as the
  // handler made them.
  if (contradicter.Get() == Contradiction::None ||
      method.Descriptor().ComponentId ==
          Dml::ViewManagement::ViewManager::OpenStaticView.Descriptor().ComponentId)
    return;
  if (contradicter.Get() == Contradiction::Rotated)
    return RotatePlaces(contradicter, method, arguments);
  // Collected in full before the loop that rewrites, because a parameter passed both ways is part
  // of the request and of the answer; read later, it might show the changed value.
  Por::Unit asked = Por::Array();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const Binding::Parameter parameter = method.Parameters()[i];
    if (parameter.IsInRequest())
      asked.As<Por::Array>().push_back(Schema::ToUnit(parameter.ValueType, arguments[i]));
  }
  const std::string source = std::string(method.Descriptor().InterfaceName()) + '.' +
                             std::string(method.Descriptor().MethodName());
  const std::optional<TwoKeys> twoKeys = TwoKeysOf(method);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const Binding::Parameter parameter = method.Parameters()[i];
    if (parameter.Direction != Binding::Passing::Out &&
        parameter.Direction != Binding::Passing::InOut)
      continue;
    Por::Unit result = Schema::ToUnit(parameter.ValueType, arguments[i]);
    const bool isAnswer = twoKeys && i == method.Key().Answer;
    // The two keys go along only with the parameter that holds the keyed records; for the others
    // the Contradicter gets a null pointer.
    if (contradicter.Rewrite(result, source, asked, isAnswer ? &*twoKeys : nullptr))
      Schema::FromUnit(parameter.ValueType, result, arguments[i]);
  }
}

/// A service speaks the version of the methods it has handlers for, unless SetVersions says more.
void FakeService::OfferVersion(const Binding::RequestDescriptor& method) {
  // Offers the range from version 1 up to the method's own, for the whole component the method
  // belongs to.
  OfferVersions(method.ComponentId,
                {.Current = static_cast<std::uint32_t>(method.ComponentVersion), .Lowest = 1});
}

}  // namespace Fake
