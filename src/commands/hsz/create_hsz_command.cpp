#include "command_shared/sal/hsz.h"
#include "command_shared/sal/hsz_task.h"
#include "command_shared/sal/request_origin.h"
#include "commands/hsz/common_hsz.h"
#include "commands/hsz/executors.h"
#include "domains/secure_zone/hsz_planner.h"
#include "firmware/boot_entries.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/hsz_location.h"
#include "framework/utils/execute_request.h"
#include "framework/utils/reads_before_work.h"
#include "interfaces/profile_vault.h"
#include "messages/hsz_commands.h"

namespace CommandLine {
namespace {

/// The profile whose accounts hold the password of the machine's own secure zone.
constexpr Common::Guid HszProfileSpecId = Common::MakeGuid("23002D64-E4A6-493D-AA18-BEC82B304E98");
/// The kind of the zone's account in that profile.
constexpr std::uint32_t HszResourceType = 5;

// They tell the vault which call of ours it serves.
constexpr std::uint64_t AddZonePasswordTag = 0x48535A0000000001;
constexpr std::uint64_t DeleteZonePasswordTag = 0x48535A0000000002;

class CreateHszCommand final : public HszCommand::ModifyHszSize {
public:
  explicit CreateHszCommand(ExecutionContext& context) : ModifyHszSize(context) {
    Options.Validate();
  }

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    const std::u16string password = Options.GetPassword();
    const DiskManagement::DiskModel view = ReadBeforeWork(Msg::ZoneChangeInterrupted, [&] {
      DiskManagement::DiskModel planned = Sal::GetHszView(target);
      const std::vector<std::uint32_t> ids = Options.ResolveTarget(planned, true);
      const DiskManagement::HeldManager diskManager(target.GetAccessPoint());
      const std::unique_ptr<SizeCalculator> calculator = CreateSizeCalculator(planned, ids);
      // No record says how the target boots: a blank disk takes the style of this machine's
      // firmware.
      DiskManagement::PrepareHSZCreation(diskManager, planned, ids, calculator->Calculate(),
                                         password, Uefi::IsUefiBootAvailable)
          .ThrowIfFailed();
      return planned;
    });

    // The zone's password must be known before the zone exists; a later failure leaves it so.
    StorePassword(target, password);
    Sal::RunHszTask(target, view, GetOperationSettings(), MakeCreateHszTask,
                    Options.IsOptionGivenAndEnabled(), handler);
  }

private:
  static void StorePassword(RemoteAccess& target, const std::u16string& password) {
    const AccessManagement::ProfileSpec spec{.ProfileID = HszProfileSpecId, .TargetMachineID = {}};
    const std::u16string address = MakeHszLocationUri().ToString();
    if (password.empty()) {
      Call(target,
           AccessManagement::ProfileVault::MakeDeleteAccountsFromProfileBySpecRequest(
               Sal::MakeRequestOrigin(DeleteZonePasswordTag), spec, HszResourceType, address));
      return;
    }
    const AccessManagement::ProfileAccount account{
        .Address = address,
        .ResourceType = HszResourceType,
        .Credentials = {.UserName = {}, .Password = password}};
    AccessManagement::PersistentRegistration registration;
    Call(target, AccessManagement::ProfileVault::MakeAddAccountToProfileRequest(
                     Sal::MakeRequestOrigin(AddZonePasswordTag), spec, account, registration));
  }
};

}  // namespace

constexpr ExecutorEntry CreateHszExecutor = ExecutorOf<CreateHszCommand, [] {
  return ExecutorInfo{.Name = "CreateHSZExecutor",
                      .Words = {"create", "hsz"},
                      .Description = Msg::CreateHszDescription,
                      .Parameters = Msg::CreateHszParameters,
                      .Further = "volume"};
}>();

}  // namespace CommandLine
