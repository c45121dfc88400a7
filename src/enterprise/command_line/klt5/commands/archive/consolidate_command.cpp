#include "enterprise/command_line/addons_common/command_message.h"
#include "enterprise/command_line/addons_common/executor_of.h"
#include "enterprise/command_line/klt5/commands/archive/executors.h"
#include "enterprise/command_line/options/archive_option.h"
#include "enterprise/command_line/options/value_options.h"
#include "messages/archive_commands.h"
#include "types/archive_operations.h"

namespace CommandLine {
namespace {

using namespace DMS::ConsolidateArchive;

constexpr Common::Guid ConsolidateCommandId =
    Common::MakeGuid("4FAF9C9D-0C97-4ffb-A3A7-07A1E1412782");

struct ConsolidateOptions {
  explicit ConsolidateOptions(OptionSource& source) : Source(source) {
    Consume(source, Source, Backups, Target);
    // "--backup=" names no backup to keep, which must not read as keeping the newest alone.
    if (Backups.IsGiven() && Backups.Value().empty())
      ConvertOptionValueToStrictGuid(u"");
  }

  CommonArchiveOption Source;
  /// The backups to keep. Every other is deleted, so each id must be whole: none at all keeps the
  /// newest alone.
  StrictGuidListOption Backups{"backup"};
  SourceBasedArchiveOption Target{Source, SourceBasedArchiveOption::RawName::OwnOrSource};
};

/// Throws when the option has no name or no location.
ArchiveInformation MakeArchiveInformation(const ArchiveOption& archive, RemoteAccess& target) {
  ArchiveInformation information;
  information.SetName(RequireValue(archive.GetArchiveName()));
  if (const auto password = archive.GetPassword())
    information.SetPassword(*password);
  const LocationOption& location = archive.GetLocationOption();
  information.SetLocation(RequireValue(location.GetLocation(&target)));
  if (location.GetCredentials())
    information.SetCredentials(location.GetLogon());
  return information;
}

class ConsolidateCommand final : public CommandWith<ConsolidateOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const override {
    ConsolidateRequest request;
    request.SetSource(MakeArchiveInformation(Options.Source, target));
    request.SetTarget(MakeArchiveInformation(Options.Target, target));
    SliceIdsToKeep kept;
    kept.SetIdentifiers(Options.Backups.ValueOr({}));
    request.SetSlices(kept);
    Send(target, ConsolidateCommandId, request, handler);
  }
};

}  // namespace

std::unique_ptr<Core::Addon> CreateConsolidateExecutor() {
  return MakeExecutorOf<ConsolidateCommand>({.Name = "ConsolidateExecutor",
                                             .Words = {"consolidate", "backup"},
                                             .Description = Msg::ConsolidateDescription,
                                             .Parameters = Msg::ConsolidateParameters});
}

}  // namespace CommandLine
