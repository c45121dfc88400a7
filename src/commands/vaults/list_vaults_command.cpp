#include <deque>

#include "base/common/format.h"
#include "command_shared/listing/table.h"
#include "commands/vaults/executors.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/bool_options.h"
#include "framework/options/keyword_option.h"
#include "framework/utils/execute_request.h"
#include "framework/utils/size.h"
#include "framework/utils/value_text.h"
#include "interfaces/location.h"
#include "messages/columns.h"
#include "messages/parameters.h"
#include "messages/vault_commands.h"
#include "requests/access/access_point.h"
#include "requests/access/job.h"
#include "requests/access/unanswered.h"

namespace CommandLine {
namespace {

using namespace LocationManagement;

constexpr std::u16string_view CentralType = u"central";
constexpr std::u16string_view PersonalType = u"personal";

constexpr Keyword<CentralizedCriteria> Types[] = {
    {CentralType, CentralizedCriteria::IS_CENTRALIZED},
    {PersonalType, CentralizedCriteria::NOT_CENTRALIZED},
};

constexpr Column Columns[] = {
    {Msg::ColumnName, 20},     {Msg::ColumnType, 10},       {Msg::ColumnLocation, 20},
    {Msg::ColumnFree, 10},     {Msg::ColumnOccupied, 10},   {Msg::ColumnBackedUp, 10},
    {Msg::ColumnOriginal, 10}, {Msg::ColumnTotalRatio, 20}, {Msg::ColumnDedup, 10},
    {Msg::ColumnArchives, 10}, {Msg::ColumnBackups, 10},
};

/// Left out, or written empty or blank, the type lets every vault through.
CentralizedCriteria ReadTypeFilter(const TextOption& option) {
  if (option.ValueOr({}).empty())
    return CentralizedCriteria::ALL_LOCATIONS;
  if (const auto type = FindKeyword(Types, option.Value().Typed()))
    return *type;
  throw Common::Error(Code::UnknownFilterValue,
                      Format(Msg::FilterValueUnknown, option.Shown(), option.GetName()));
}

struct ListVaultsOptions {
  explicit ListVaultsOptions(OptionSource& source) {
    TextOption type{"filter_type", IfEmpty::Keep};
    Consume(source, type, Managed, Unmanaged, Dedup);
    Type = ReadTypeFilter(type);
  }

  /// The service applies the type; the other filters are ours.
  bool Selects(const Location& vault) const {
    const bool isManaged = vault.Info.Kind == LocationKind::STORAGE_SERVER_LOCATION;
    if (isManaged ? Unmanaged.IsEnabled() : Managed.IsEnabled())
      return false;
    return vault.Settings.EnableDeduplication || !Dedup.IsEnabled();
  }

  CentralizedCriteria Type;
  FlagOption Managed{"filter_managed"};
  FlagOption Unmanaged{"filter_unmanaged"};
  FlagOption Dedup{"filter_dedup"};
};

std::vector<Location> GetVaults(RemoteAccess& target, CentralizedCriteria type) {
  const LocationFilter filter{.IsCentralized = type};
  std::vector<std::u16string> paths;
  Call(target, LocationManager::MakeGetLocationsUriRequest(filter, paths));

  const GetLocationsOptions parts{.IncludeInfo = true, .IncludeSettings = true};
  std::vector<Location> vaults;
  Call(target, LocationManager::MakeGetLocationsRequest(paths, parts, vaults));
  return vaults;
}

/// Enough for the service to work on the next vaults while the reply of one comes back and is read.
constexpr std::size_t CallsAhead = 8;

/// The statistics of one vault, asked for before those of the vaults ahead of it are read.
class StatisticsCall {
public:
  StatisticsCall(RemoteAccess& target, const Location& vault) : Vault(vault) {
    try {
      Sent = target.GetAccessPoint()->CreateJob(LocationManager::MakeGetLocationStatsRequest(
          vault.LocationUri, vault.Settings.StorageCredentials, Stats));
      Sent->Send();
    } catch (const Common::Error& refusal) {
      Refusal = refusal;
    }
  }

  /// None for a vault that cannot be reached, or whose statistics cannot be read: it is listed
  /// all the same. Without the connection, though, no vault after it could be.
  LocationStats Read() {
    const Common::Error failure = Sent ? Sent->Run() : Refusal;
    if (Binding::IsConnectionLost(failure))
      throw failure;
    return failure ? LocationStats{} : Stats;
  }

  const Location& Vault;

private:
  LocationStats Stats;
  /// Destroying a call that has not been read cancels it.
  std::unique_ptr<Binding::Job> Sent;
  Common::Error Refusal;
};

std::u16string SizeCell(std::optional<std::uint64_t> bytes) {
  return bytes ? Utils::SizeToString(*bytes, Utils::SizeMeasureUnit::Gigabytes, 0) : u"";
}

std::u16string CountCell(std::optional<std::uint32_t> count) {
  return count ? Utils::UIntToText(*count) : u"";
}

std::u16string RatioCell(const LocationStats& stats) {
  const std::uint64_t occupied = stats.OccupiedSpace.value_or(0);
  const std::uint64_t backedUp = stats.ArchivesDataSize.value_or(0);
  return occupied && backedUp ? Common::Format(u"{0}%", occupied * 100 / backedUp) : u"";
}

std::vector<std::u16string> MakeRow(const LocationSettings& vault, const LocationStats& stats) {
  return {vault.Name,
          std::u16string(vault.IsCentralized ? CentralType : PersonalType),
          vault.StorageUri,
          SizeCell(stats.FreeSpace),
          SizeCell(stats.OccupiedSpace),
          SizeCell(stats.ArchivesDataSize),
          SizeCell(stats.OriginalDataSize),
          RatioCell(stats),
          Utils::BoolToText(vault.EnableDeduplication),
          CountCell(stats.ArchivesCount),
          CountCell(stats.SlicesCount)};
}

class ListVaultsCommand final : public CommandWith<ListVaultsOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    const std::vector<Location> vaults = GetVaults(target, Options.Type);
    const auto table = OpenTable(GetViewFactory(), u"vault", Columns);
    // In the order of the vaults; a deque keeps each call where it is, for its reply to be written.
    std::deque<StatisticsCall> ahead;
    auto next = vaults.begin();
    for (;;) {
      for (; next != vaults.end() && ahead.size() < CallsAhead; ++next) {
        if (Options.Selects(*next))
          ahead.emplace_back(target, *next);
      }
      if (ahead.empty())
        return;
      table->AddRow(MakeRow(ahead.front().Vault.Settings, ahead.front().Read()));
      ahead.pop_front();
    }
  }
};

}  // namespace

constexpr ExecutorEntry ListVaultsExecutor = ExecutorOf<ListVaultsCommand, [] {
  return ExecutorInfo{.Name = "ListVaultsExecutor",
                      .Words = {"list", "vaults"},
                      .Description = Msg::ListVaultsDescription,
                      .Parameters = Msg::ListVaultsParameters};
}>();

}  // namespace CommandLine
