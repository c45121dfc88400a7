#include <algorithm>

#include "base/common/format.h"
#include "command_shared/listing/archive_information.h"
#include "command_shared/listing/query_filter.h"
#include "command_shared/listing/table.h"
#include "command_shared/sal/archive_resolution.h"
#include "command_shared/sal/vault.h"
#include "commands/archive/executors.h"
#include "domains/data_management/item_keys.h"
#include "domains/data_management/query_properties.h"
#include "framework/addons_common/executor_of.h"
#include "framework/host_api/environment_options.h"
#include "framework/host_api/item_provider.h"
#include "framework/options/bool_options.h"
#include "framework/options/location_option.h"
#include "framework/utils/parameter_errors.h"
#include "messages/archive_commands.h"
#include "messages/columns.h"
#include "messages/parameters.h"
#include "messages/sal.h"
#include "remoting/dml/access_token.h"

namespace CommandLine {
namespace {

using Common::Error;

constexpr Column AllColumns[] = {
    {Msg::ColumnName, 20},     {Msg::ColumnType, 20},      {Msg::ColumnDate, 20},
    {Msg::ColumnMachine, 20},  {Msg::ColumnOwner, 20},     {Msg::ColumnUsedSpace, 20},
    {Msg::ColumnComments, 20}, {Msg::ColumnEncrypted, 10}, {Msg::ColumnBackedUpData, 20},
};
constexpr std::span<const Column> BriefColumns(AllColumns, 3);

void CheckAddressOptionNotEmptyIfServiceIsHMS(const OptionSource& source,
                                              const TextListOption& address) {
  const ServiceKind service = source.GetEnvironmentOptions().GetServiceKind();
  if (service == ServiceKind::ManagementServer && !address.IsGiven()) {
    throw Error(Code::ServiceNeedsAddress,
                Format(Msg::ServerNeedsParameter, "service", address.GetName()));
  }
}

/// Empty for every type.
std::set<std::uint32_t> ReadTypeFilter(const TextListOption& option) {
  std::set<std::uint32_t> types;
  for (const Common::TypedText& word : GetRestrictingValues(option))
    types.insert(static_cast<std::uint32_t>(StringToArchiveType(word.Typed())));
  return types;
}

struct ListArchivesOptions {
  explicit ListArchivesOptions(OptionSource& source) : Location("loc", source) {
    TextListOption types{"filter_type", Repeats::Allow};
    TextListOption address{"address"};
    Consume(source, Location, Recreate, Utc, ShowDeleted, All, types, address);
    if (!Location.IsGiven())
      throw MakeMissingParameterError(Location.GetName(), Code::MissingLocation);
    CheckAddressOptionNotEmptyIfServiceIsHMS(source, address);
    Types = ReadTypeFilter(types);
  }

  /// The service applies all the filters.
  Por::SharedUnit MakeQuery() const {
    Por::Unit query = Por::Composite();
    if (Location.GetCredentials())
      Dml::Client::SetAccessToken(query, Location.GetLogon());
    DMS::AddArchiveTypeTagProperty(query, Types);
    DMS::AddIncludeDeletedImmutableProperty(query, ShowDeleted.IsEnabled());
    return Por::Share(std::move(query));
  }

  CommonLocationOption Location;
  RecreateArchiveMetaOption Recreate;
  FlagOption Utc{"utc"};
  SwitchOption ShowDeleted{"show_deleted"};
  SwitchOption All{"all", "a"};
  std::set<std::uint32_t> Types;
};

class ListArchivesCommand final : public CommandWith<ListArchivesOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    const std::u16string vault = FindVaultUri(target, Options.Location);
    if (Options.Recreate.IsEnabled())
      Sal::Vault(target, vault, Options.Location.GetLogon()).Reindex();

    std::vector<ArchiveInformation> archives = GetArchives(target, vault);
    std::ranges::stable_sort(archives, {}, &ArchiveInformation::GetCreationTime);
    const auto table = OpenTable(GetViewFactory(), u"archive",
                                 Options.All.IsEnabled() ? AllColumns : BriefColumns);
    for (const ArchiveInformation& archive : archives)
      table->AddRow(MakeRow(archive));
  }

private:
  std::vector<ArchiveInformation> GetArchives(RemoteAccess& target,
                                              const std::u16string& vault) const {
    std::vector<ArchiveInformation> archives;
    const Error failure = target.GetItemProvider().BrowseChildren(
        DMS::MakeVaultItemKey(vault), Options.MakeQuery(), [&](Gtob::Gxt::Item item) {
          archives.emplace_back(std::move(item));
          return false;
        });
    if (failure)
      throw Error(Code::CannotListArchives, Msg::CannotListArchives).SetNested(failure);
    return archives;
  }

  std::vector<std::u16string> MakeRow(const ArchiveInformation& archive) const {
    std::vector row{
        archive.GetName(), archive.GetTypeText(),
        Options.Utc.IsEnabled() ? archive.GetCreationTimeUtcText() : archive.GetCreationTimeText()};
    if (Options.All.IsEnabled()) {
      row.insert(row.end(), {archive.GetMachineName(), archive.GetOwnerName(),
                             archive.GetSizeText(), archive.GetDescription(),
                             archive.IsProtected() ? u"1" : u"0", archive.GetDataSizeText()});
    }
    return row;
  }
};

}  // namespace

constexpr ExecutorEntry ListArchivesExecutor = ExecutorOf<ListArchivesCommand, [] {
  return ExecutorInfo{.Name = "ListArchivesExecutor",
                      .Words = {"list", "archives"},
                      .Description = Msg::ListArchivesDescription,
                      .Parameters = Msg::ListArchivesParameters,
                      .Unlisted = "show_deleted",
                      .Further = "filter_type"};
}>();

}  // namespace CommandLine
