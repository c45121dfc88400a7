/*
 * Backs up the configuration of one ESXi server. The options insist on a server and resolve it to
 * a single item in the tree of virtual machines, to which they attach the logon. The command fills
 * the plan with the settings and that item, lets the extension have its turn, and leaves the rest
 * to the common backup command.
 */
#include "core/common/format.h"
#include "enterprise/command_line/addons_common/executor_of.h"
#include "enterprise/command_line/host_api/item_provider.h"
#include "enterprise/command_line/klt5/commands/backup/common/common_backup_command.h"
#include "enterprise/command_line/klt5/commands/backup/common/options_extension.h"
#include "enterprise/command_line/klt5/commands/backup/common/specific_parameters.h"
#include "enterprise/command_line/klt5/commands/backup/executors.h"
#include "enterprise/command_line/machine_helpers/item_protocols.h"
#include "enterprise/command_line/utils/error_codes.h"
#include "enterprise/common/dml/access_token.h"
#include "enterprise/managers/gtob/gxt/sources/source_container.h"
#include "enterprise/migration/vm_utilities.h"
#include "messages/options.h"
#include "messages/parameters.h"
#include "messages/vm_backup_commands.h"

namespace CommandLine {
namespace {

using namespace BackupCommand;

/// The server whose configuration is backed up, with the logon for it.
struct EsxiConfigBackupOptions {
  explicit EsxiConfigBackupOptions(OptionSource& source) {
    // The options must be consumed before the checks below, which read what was given.
    Consume(source, Server, ArchiveFormat);
    // The code of a missing server is that of exclusive options, as the services raise it.
    if (!Server.IsSpecified()) {
      throw Common::Error(Code::ExclusiveParameters,
                          Format(Msg::AlternativesNotDefined, u"vmserver_id, vmserver_name"));
    }
    Server.Validate();
  }

  void ApplyToSettings(Gtob::Dto::ProtectionOptions& settings) const {
    SetBackupType(settings, VmsBackupType);
    // Without a given format the choice is left to Automatic, so the setting is written in either
    // case.
    settings.BackupOptions.ArchiveFormat =
        ArchiveFormat.ValueOr(ConfigurationManagement::ArchiveFormats::Automatic);
  }

  /// The server as the one item of the tree of virtual machines that its id finds. The logon goes
  /// with the item, given or not.
  Gtob::Dto::ProtectionSet CreateSource(RemoteAccess& target) const {
    // The server may be given by ID or by name; the lookup turns either into a GUID, and its text
    // is the path to resolve below.
    const std::u16string id =
        Common::GuidToText(ResolveVMServer(*CreateInstanceBrowser(target), Server, {}).ID);
    Gtob::Dto::ProtectionSet source;
    target.GetItemProvider()
        .ResolveItems({id}, VmProtocol, MakeVmsTreeContext(target),
                      Gtob::Backup::MakeInclusionsSourceContainer(source, nullptr))
        .ThrowIfFailed();
    // Covers both no match and several. The `front()` below relies on exactly one inclusion being
    // there.
    if (source.Inclusions.size() != 1)
      throw Common::Error(Code::ItemNotResolved, Format(Msg::ItemNotResolved, id));
    // Without a logon, default credentials stand in, so the item's options are set on either path.
    const auto [userName, password] = Server.GetCredentials().value_or(Common::Credentials{});
    source.Inclusions.front().Options = Por::Share(
        Dml::Client::CreateRequestWithAccessToken(Por::Composite(), {userName, password}));
    return source;
  }

  VMServerOptionWithCredentials Server;
  ArchiveFormatOption ArchiveFormat;
};

class EsxiConfigBackupCommand final
  : public CommandWith<EsxiConfigBackupOptions, CommonBackupCommand> {
public:
  explicit EsxiConfigBackupCommand(ExecutionContext& context)
    : CommandWith(context), Extension(context) {}

private:
  void CompletePlan(RemoteAccess& target, Gtob::Dto::ProtectionPlan& plan) const override {
    Options.ApplyToSettings(plan.Options);
    // Replaces the plan's target as a whole, so it must run before the extension, which is given
    // the complete plan and could otherwise lose its changes.
    plan.Target = Options.CreateSource(target);
    Extension.ApplyTo(plan);
  }

  const UncheckedOptionsExtension Extension;
};

}  // namespace

constexpr ExecutorEntry EsxiConfigBackupExecutor =
    ExecutorOf<EsxiConfigBackupCommand>({.Name = "EsxiConfigBackupExecutor",
                                         .Words = {"backup", "esxi_config"},
                                         .Description = Msg::EsxiConfigBackupDescription,
                                         .Parameters = Msg::EsxiConfigBackupParameters});

}  // namespace CommandLine
