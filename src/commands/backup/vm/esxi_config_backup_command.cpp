#include "base/common/format.h"
#include "base/common/guid.h"
#include "base/common/one_answer.h"
#include "base/common/text_conversion.h"
#include "commands/backup/common/common_backup_command.h"
#include "commands/backup/common/options_extension.h"
#include "commands/backup/common/specific_parameters.h"
#include "commands/backup/executors.h"
#include "domains/item_tree/sources/source_container.h"
#include "framework/addons_common/executor_of.h"
#include "framework/host_api/item_provider.h"
#include "framework/utils/error_codes.h"
#include "machine_lookups/item_protocols.h"
#include "messages/options.h"
#include "messages/parameters.h"
#include "messages/vm_backup_commands.h"
#include "messages/vm_lookups.h"
#include "migration/lookup_errors.h"
#include "migration/vm_lookup.h"
#include "migration/vm_utilities.h"
#include "remoting/dml/access_token.h"

namespace CommandLine {
namespace {

using namespace BackupCommand;

/// The one item of the tree that is the server: the word for a machine finds it by its id, and may
/// find more (a machine that bears the id as its name), of which only an item whose own id is the
/// server's counts, once however often the tree shows it. None, or two such items of different
/// types, fail for the server's id; two list their types.
Gtob::Gxt::Item FindServerItem(RemoteAccess& target, const Common::Guid& server) {
  const std::u16string id = Common::GuidToText(server);
  std::vector<Gtob::Gxt::Item> found;
  CollectDistinctItems(
      target, id, Common::ShownValue(id), VmProtocol, MakeVmsTreeContext(target),
      [&](const Gtob::Gxt::Item& item) {
        return Common::GuidFromString(item.ID.GetLocalID()) == server;
      },
      found);
  const Common::AnswerErrors errors{
      .Missing =
          [](const std::u16string& asked) {
            return Common::Error(Code::ItemNotResolved, Format(Msg::ItemNotResolved, asked));
          },
      .Ambiguous =
          [](const std::u16string& asked, const std::vector<Gtob::Gxt::Item>& all) {
            std::vector<std::u16string> types;
            for (const Gtob::Gxt::Item& item : all)
              types.push_back(Common::Widen(item.ID.GetItemType()));
            return Common::Error(Code::ItemNotResolved, Format(Msg::ItemNotResolved, asked))
                .SetNested(AmbiguousError(Msg::VirtualServerWord, asked, types));
          }};
  return Common::TheOne(std::move(found), id, errors);
}

/// The server whose configuration is backed up, with the logon for it.
struct EsxiConfigBackupOptions {
  explicit EsxiConfigBackupOptions(OptionSource& source) {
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
    settings.BackupOptions.ArchiveFormat =
        ArchiveFormat.ValueOr(ConfigurationManagement::ArchiveFormats::Automatic);
  }

  /// The server as the one item of the tree of virtual machines that its id finds. The logon goes
  /// with the item, given or not.
  Gtob::Dto::ProtectionSet CreateSource(RemoteAccess& target) const {
    const Common::Guid server = ResolveVMServer(*CreateInstanceBrowser(target), Server, {}).ID;
    Gtob::Dto::ProtectionSet source;
    Gtob::Backup::MakeInclusionsSourceContainer(source, nullptr)(FindServerItem(target, server));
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
    plan.Target = Options.CreateSource(target);
    Extension.ApplyTo(plan);
  }

  const UncheckedOptionsExtension Extension;
};

}  // namespace

constexpr ExecutorEntry EsxiConfigBackupExecutor = ExecutorOf<EsxiConfigBackupCommand, [] {
  return ExecutorInfo{
      .Name = "EsxiConfigBackupExecutor",
      .Words = {"backup", "esxi_config"},
      .Description = Msg::EsxiConfigBackupDescription,
      .Parameters = Msg::EsxiConfigBackupParameters,
      .Unlisted =
          "arc_type dedupe_at_source force_native_vss self_extract tape_continue_empty "
          "tape_eject_full",
      .Further = "exclude_mask exclude_names include"};
}>();

}  // namespace CommandLine
