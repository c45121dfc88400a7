#include "tools/sample_service/sample_refusal.h"

#include "base/common/text_conversion.h"
#include "tools/sample_service/sample_record.h"

namespace Sample {
namespace {

/// "GetMounts of MountManager", from the element that a request packet begins with.
std::u16string NameTheRequest(const Ipc::CallMessage& message) {
  const auto name = NameRequest(message);
  if (!name)
    return u"method " + Common::Utf8ToUtf16(std::to_string(message.MethodId)) + u" of component " +
           Common::Utf8ToUtf16(std::to_string(message.ComponentId));
  if (name->first.empty())
    return Common::Utf8ToUtf16(name->second);
  return Common::Utf8ToUtf16(name->second + " of " + name->first);
}

}  // namespace

void RefuseOthers(Fake::FakeService& service) {
  service.HandleOthers(
      [](Fake::Call& call) -> std::string {
        throw Common::Error(NotServedCode, u"The sample service does not serve the request " +
                                               NameTheRequest(call.Message) + u".");
      },
      [](std::uint32_t componentId) -> Ipc::VersionRange {
        // A client asks so to learn what the machine offers, and does without what it lacks.
        throw Common::Error(NotServedCode, u"The sample service does not serve component " +
                                               Common::Utf8ToUtf16(std::to_string(componentId)) +
                                               u".");
      });
}

}  // namespace Sample
