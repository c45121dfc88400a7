#include <gtest/gtest.h>

#include "core/common/guid.h"
#include "core/common/text_conversion.h"
#include "enterprise/common/ipc/binding/error_codes.h"
#include "enterprise/common/schema/container_type.h"
#include "enterprise/common/schema/scalar_type.h"
#include "tests/enterprise/common/definitions/type_list.h"
#include "tests/support/errors.h"
#include "tests/support/stubs/stub.h"

// Every method declared with `answers` is taken through answers that contradict the key asked,
// by itself: a new keyed method is covered with no test of its own.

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
  return std::string(descriptor.InterfaceName) + "." + std::string(descriptor.MethodName);
}

TEST(Definitions, EveryAnswerByKeyIsHeldToTheKeyAsked) {
  const std::vector<KeyedMethod> methods = KeyedMethods();
  ASSERT_FALSE(methods.empty());

  for (const KeyedMethod& keyed : methods) {
    const Binding::MethodDescription& method = keyed.Method;
    const Binding::AnswerKey& key = method.Key;
    SCOPED_TRACE(Named(method.Descriptor));
    ASSERT_TRUE(key.IsKeyed());
    const Binding::Parameter asked = method.Parameters[static_cast<std::size_t>(key.Asked)];
    const Binding::Parameter answer = method.Parameters[key.Answer];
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
          EXPECT_NE(text.find(Named(method.Descriptor)), std::string::npos) << text;
          for (const std::u16string& each : both)
            EXPECT_NE(text.find("'" + Common::Utf16ToUtf8(each) + "'"), std::string::npos) << text;
        }
      });
    }
  }
}

}  // namespace
}  // namespace Testing
