// The input is the reply to the method that it names, with "{{...}}" put into base64 first.

#include <cstdlib>

#include "domains/disk_new_view/described_view.h"
#include "interfaces/archive.h"
#include "interfaces/disk.h"
#include "interfaces/dml_view.h"
#include "interfaces/location.h"
#include "interfaces/log_view.h"
#include "interfaces/machine.h"
#include "interfaces/message_processor.h"
#include "requests/binding/request_impl.h"
#include "tests/fuzz/support/target.h"
#include "tests/support/disk_model/unmodelled_view.h"
#include "tests/support/stubs/stub.h"

namespace {

/// Reads the reply as a caller does. If the call succeeded, writes the results as a service does.
template <typename... Arguments>
std::optional<std::string> Rewrite(const Binding::OpenMethod<Arguments...>& method,
                                   std::string_view packet) {
  // The parameters give each result a named place that lasts for the whole call: the request is
  // made over them, and their addresses are then taken for the writing.
  const auto call = [&](auto&&... values) -> std::optional<std::string> {
    // What ReadReplyPacket returns tests true on failure, and then there are no results to write
    // back.
    if (Binding::Detail::Requests::Make(method, values...)->ReadReplyPacket(packet))
      return std::nullopt;
    // The types are lost here, so the pointers must stay in the order of the method's Arguments.
    void* const results[] = {&values...};
    return Testing::WriteReply(method, {}, results);
  };
  // Arguments may be references, so they are stripped to plain types, of which a fresh,
  // value-initialized object can be made for each call.
  return call(std::remove_cvref_t<Arguments>()...);
}

/// A described view is asked for only by its holder, and written back once it holds.
template <typename Door, typename... Arguments>
std::optional<std::string> Rewrite(const Binding::DoorMethod<Door, Arguments...>& method,
                                   std::string_view packet) {
  // The body reads into a DescribedView whatever Door is, so a method with another door must not
  // compile.
  static_assert(std::is_same_v<Door, DiskManagement::DescribedView>);
  DiskManagement::DescribedView described;
  DiskManagement::ComputerIdentifier machine;
  if (described.Request(machine)->ReadReplyPacket(packet))
    return std::nullopt;
  std::shared_ptr<DiskManagement::View> view;
  // A reply that was read without failure can still describe a view that does not hold. Such an
  // Error counts as a refusal, just like a failed read.
  try {
    view = DiskManagement::UnmodelledView(described.Hold());
  } catch (const Common::Error&) {
    return std::nullopt;
  }
  void* const results[] = {&view, &machine};
  return Testing::WriteReply(method, {}, results);
}

// Returns true once the packet names the method, even if its reply was refused, so the result says
// that the method was found and not that the reply was good.
template <typename Method>
bool CheckIfNamed(const Method& method, std::string_view packet) {
  if (packet.find(method.Descriptor().ReplyElement()) == packet.npos)
    return false;
  // Compares the first rewriting with the second, not with the packet, which may spell the same
  // values otherwise. If the second reading is refused, it yields nullopt, which differs from the
  // text and fails the check too.
  if (const auto written = Rewrite(method, packet))
    Fuzz::Require(Rewrite(method, *written) == written, "what was written reads back");
  return true;
}

// The fold over || stops at the first method whose reply element occurs in the packet, so at most
// one is checked and the order of the list decides between several.
template <typename... Methods>
void CheckReply(std::string_view packet, const Methods&... methods) {
  (CheckIfNamed(methods, packet) || ...);
}

}  // namespace

void Fuzz::TestOneInput(std::string_view input) {
  TolerateAssertions();  // An unknown value of an enumeration fails one.
  // Being static, this runs once per process, ahead of the first reply read, and the last argument
  // replaces a value already set in the environment.
  [[maybe_unused]] static const int keyed = setenv("HALVANE_OBSCURER_KEY", "0123456789abcdef", 1);

  using namespace Dml::ViewManagement;
  CheckReply(
      Fuzz::EncodeMarkedBytes(input), ViewManager::OpenStaticView, ViewManager::OpenDynamicView,
      ViewManager::AcquireUpdates, ViewManager::AddInterest,
      ArchiveManagement::ArchiveManager::GetArchivesInfo,
      ArchiveManagement::ArchiveManager::GetSlicesInfo, DiskManagement::DiskManager::GetView,
      LocationManagement::LocationManager::GetLocationStats,
      LocationManagement::LocationManager::GetLocations, LogViewManagement::LogViewManager::GetLogs,
      MachineManagement::CentralizedMachineManager::GetMachineList, Tol::MessageProcessor::Process);
}
