#include "tests/support/fake_service/fake_service.h"

#include "enterprise/common/ipc/script/request_script.h"
#include "enterprise/common/schema/container_type.h"
#include "enterprise/common/schema/schema.h"
#include "enterprise/common/schema/struct_type.h"
#include "interfaces/dml_view.h"

namespace Fake {
namespace {

/// The keys of the records that a method declared with two keys answers.
std::optional<TwoKeys> TwoKeysOf(const Binding::MethodDescription& method) {
  const Binding::AnswerKey& key = method.Key;
  if (!key.IsKeyed() || key.FieldCount != 2)
    return std::nullopt;
  const Schema::Type* type = &method.Parameters[key.Answer].ValueType;
  if (const auto* list = dynamic_cast<const Schema::ContainerType*>(type))
    type = &list->Item;
  const auto& record = dynamic_cast<const Schema::StructType&>(*type);
  const auto pathOf = [&record](const Binding::KeyField& field) {
    const Schema::Field outer = record.Fields[field.Field];
    std::vector<std::string> path{std::string(outer.Name())};
    if (field.Inner >= 0) {
      const auto& inner = dynamic_cast<const Schema::StructType&>(outer.ValueType);
      path.emplace_back(inner.Fields[static_cast<std::size_t>(field.Inner)].Name());
    }
    return path;
  };
  return TwoKeys{.First = pathOf(key.Fields[0]), .Second = pathOf(key.Fields[1])};
}

}  // namespace

FakeService::FakeService() {
  Contradicting->SetCallCounter([this] { return CountMessages(); });
  static std::once_flag registered;
  std::call_once(registered, [] {
    Serialization::GetPolymorphRegistry()[Binding::RequestScript::ClassID] = [] {
      return std::make_unique<Binding::RequestScript>();
    };
  });
}

void FakeService::Fail(const Binding::MethodDescription& method, Common::Error result) {
  OfferVersion(method.Descriptor);
  HandlePackets(method, [reply = Testing::MakeReplyPacket(method.Descriptor, result)](Call&) {
    return reply;
  });
}

void FakeService::Fail(const Binding::MethodDescription& method, Common::ErrorCode code) {
  Fail(method, Common::Error(code, "The service was told to fail."));
}

void FakeService::RewriteResults(Contradicter& contradicter,
                                 const Binding::MethodDescription& method,
                                 std::span<void* const> arguments) {
  if (contradicter.Get() == Contradiction::None ||
      method.Descriptor.ComponentId ==
          Dml::ViewManagement::ViewManager::OpenStaticView.Descriptor.ComponentId)
    return;
  Por::Unit asked = Por::Array();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const Binding::Parameter parameter = method.Parameters[i];
    if (parameter.IsInRequest())
      asked.As<Por::Array>().push_back(Schema::ToUnit(parameter.ValueType, arguments[i]));
  }
  const std::string source = std::string(method.Descriptor.InterfaceName) + '.' +
                             std::string(method.Descriptor.MethodName);
  const std::optional<TwoKeys> twoKeys = TwoKeysOf(method);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const Binding::Parameter parameter = method.Parameters[i];
    if (parameter.Direction != Binding::Passing::Out &&
        parameter.Direction != Binding::Passing::InOut)
      continue;
    Por::Unit result = Schema::ToUnit(parameter.ValueType, arguments[i]);
    const bool isAnswer = twoKeys && i == method.Key.Answer;
    if (contradicter.Rewrite(result, source, asked, isAnswer ? &*twoKeys : nullptr))
      Schema::FromUnit(parameter.ValueType, result, arguments[i]);
  }
}

/// A service speaks the version of the methods it has handlers for, unless SetVersions says more.
void FakeService::OfferVersion(const Binding::RequestDescriptor& method) {
  OfferVersions(method.ComponentId,
                {.Current = static_cast<std::uint32_t>(method.ComponentVersion), .Lowest = 1});
}

}  // namespace Fake
