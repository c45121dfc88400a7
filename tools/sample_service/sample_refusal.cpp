#include "tools/sample_service/sample_refusal.h"

#include "core/common/text_conversion.h"
#include "tests/support/stubs/stub.h"

namespace Sample {
namespace {

constexpr std::string_view RequestPrefix = "<request_";

/// "GetMounts of MountManager", from the element that a request packet begins with.
std::u16string NameTheRequest(const Ipc::CallMessage& message) {
  const std::string& packet = message.Packet;
  const std::size_t start = packet.find(RequestPrefix);
  if (start == std::string::npos)
    return u"method " + Common::Utf8ToUtf16(std::to_string(message.MethodId)) + u" of component " +
           Common::Utf8ToUtf16(std::to_string(message.ComponentId));
  const std::size_t begin = start + RequestPrefix.size();
  const std::string element = packet.substr(begin, packet.find_first_of(" />", begin) - begin);
  const std::size_t split = element.find('_');
  if (split == std::string::npos)
    return Common::Utf8ToUtf16(element);
  return Common::Utf8ToUtf16(element.substr(split + 1) + " of " + element.substr(0, split));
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
