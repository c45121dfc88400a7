#include "command_shared/sal/archive_info.h"
#include "command_shared/sal/archive_resolution.h"
#include "commands/archive/executors.h"
#include "commands/archive/export_options.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "machine_lookups/location_lookup.h"
#include "messages/archive_commands.h"

namespace CommandLine {
namespace {

constexpr Common::Guid ExportVaultCommandId =
    Common::MakeGuid("C5A73060-DC9C-4F80-8650-39037DAFF45D");

/// With --arc one archive, and without it every archive of the location.
class ExportArchiveCommand final : public CommandWith<ExportOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    if (Options.Source.GetArchiveName())
      Send(target, ExportPlanCommandId, MakePlan(target), handler);
    else
      Send(target, ExportVaultCommandId, MakeVaultRequest(target), handler);
  }

private:
  DMS::ExportPlan MakePlan(RemoteAccess& target) const {
    DMS::ExportPlan plan;
    plan.Sources.push_back(RequestArchiveUri(target, GetArchiveAddress(target, Options.Source)));
    Options.ApplyToPlan(target, plan, ArchiveNamed::ByItsUri);
    return plan;
  }

  /// The new archives keep their names, and the service its own backup settings: only the speeds
  /// and the cataloging are the user's.
  DMS::ExportVault::Request MakeVaultRequest(RemoteAccess& target) const {
    const LocationOption& source = Options.Source.GetLocationOption();
    const LocationOption& destination = Options.Target.GetLocationOption();
    DMS::ExportVault::Request request;
    request.SetSourceLocationUri(
        FindVaultUri(target, RequireValue(source.GetLocation(&target)), source.GetLogon()));
    request.SetSourceLocationLogon(source.GetLogon());
    request.SetArchivesPassword(Options.Source.GetPassword().value_or(u""));
    request.SetTargetLocationUri(RequireValue(destination.GetLocation(&target)));
    request.SetTargetLocationLogon(destination.GetLogon());
    request.SetCatalogingConfiguration({.IsEnabled = Options.Cataloging.ValueOr(false)});
    ConfigurationManagement::BackupConfiguration backup;
    Options.HddSpeed.CopyTo(backup.DiskSpeed);
    Options.NetworkSpeed.CopyTo(backup.NetworkSpeed);
    request.SetBackupOptions(backup);
    return request;
  }
};

}  // namespace

constexpr ExecutorEntry ExportArchiveExecutor = ExecutorOf<ExportArchiveCommand, [] {
  return ExecutorInfo{.Name = "ExportArchiveExecutor",
                      .Words = {"export", "archive"},
                      .Description = Msg::ExportArchiveDescription,
                      .Parameters = Msg::ExportArchiveParameters};
}>();

}  // namespace CommandLine
