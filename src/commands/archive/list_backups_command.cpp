#include "command_shared/listing/slice_item_filter.h"
#include "command_shared/listing/slice_kind_convert.h"
#include "command_shared/listing/table.h"
#include "command_shared/sal/archive_resolution.h"
#include "command_shared/sal/vault.h"
#include "commands/archive/executors.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/archive_option.h"
#include "framework/options/bool_options.h"
#include "framework/options/filter_options.h"
#include "framework/utils/size.h"
#include "framework/utils/time_text.h"
#include "framework/utils/value_text.h"
#include "messages/archive_commands.h"
#include "messages/columns.h"

namespace CommandLine {
namespace {

constexpr Column Columns[] = {
    {Msg::ColumnGuid, 36}, {Msg::ColumnType, 20},      {Msg::ColumnMarkedAsDeleted, 20},
    {Msg::ColumnDate, 20}, {Msg::ColumnUsedSpace, 20}, {Msg::ColumnComments, 20},
};

struct ListBackupsOptions {
  explicit ListBackupsOptions(OptionSource& source) : Archive(source) {
    Consume(source, Archive);
    ValidateArchiveOption(Archive);
    Consume(source, Types, Dates, Recreate, Utc, ShowDeleted);
    ValidateDateOption(Dates);
  }

  CommonArchiveOption Archive;
  TextListOption Types{"filter_type", IfEmpty::Keep};
  TextListOption Dates{"filter_date", IfEmpty::Keep};
  RecreateArchiveMetaOption Recreate;
  FlagOption Utc{"utc"};
  SwitchOption ShowDeleted{"show_deleted"};
};

class ListBackupsCommand final : public CommandWith<ListBackupsOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    const SliceItemFilter filter(ParseFilterValues(Options.Types),
                                 ParseFilterValues(Options.Dates));
    const Sal::Archive archive = OpenArchive(target);
    const auto table = OpenTable(GetViewFactory(), u"backup", Columns);
    archive.GetSlices([&](const Sal::SliceInfo& slice) {
      if (filter.Matches(slice))
        table->AddRow(MakeRow(slice));
    });
  }

private:
  Sal::Archive OpenArchive(RemoteAccess& target) const {
    const LocationOption& location = Options.Archive.GetLocationOption();
    const std::u16string password = Options.Archive.GetPassword().value_or(u"");

    const Sal::Vault vault(target, FindVaultUri(target, location), location.GetLogon(),
                           Options.ShowDeleted.IsEnabled());
    if (Options.Recreate.IsEnabled())
      vault.ReindexArchive(Options.Archive, password);
    return vault.GetArchive(Options.Archive, password);
  }

  std::vector<std::u16string> MakeRow(const Sal::SliceInfo& slice) const {
    const auto formatTime =
        Options.Utc.IsEnabled() ? Utils::FormatDateTimeUtc : Utils::FormatDateTime;
    return {slice.SliceId,
            SliceKindToString(slice.Kind),
            Utils::BoolToText(slice.IsImmutable),
            formatTime(slice.CreationTime),
            Utils::SizeToString(slice.Size, Utils::SizeMeasureUnit::Bytes, 0),
            slice.Description};
  }
};

}  // namespace

constexpr ExecutorEntry ListBackupsExecutor = ExecutorOf<ListBackupsCommand, [] {
  return ExecutorInfo{.Name = "ListBackupsExecutor",
                      .Words = {"list", "backups"},
                      .Description = Msg::ListBackupsDescription,
                      .Parameters = Msg::ListBackupsParameters,
                      .Unlisted = "show_deleted",
                      .Further = "filter_date filter_type"};
}>();

}  // namespace CommandLine
