#include "tests/support/fake_service/fake_service.h"

#include "enterprise/common/ipc/script/request_script.h"

namespace Fake {

FakeService::FakeService() {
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

/// A service speaks the version of the methods it has handlers for, unless SetVersions says more.
void FakeService::OfferVersion(const Binding::RequestDescriptor& method) {
  OfferVersions(method.ComponentId,
                {.Current = static_cast<std::uint32_t>(method.ComponentVersion), .Lowest = 1});
}

}  // namespace Fake
