#include <algorithm>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "command_shared/listing/report_listing.h"
#include "command_shared/sal/archive_info.h"
#include "commands/nodes/executors.h"
#include "commands/nodes/node_item.h"
#include "commands/nodes/nodes_options.h"
#include "domains/catalog/catalog_search.h"
#include "domains/data_management/item_keys.h"
#include "domains/item_tree/common/convert.h"
#include "domains/item_tree/common/query_patterns.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/credentials_option.h"
#include "framework/report_reading/report_reading.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/request_options.h"
#include "framework/utils/string_utils.h"
#include "framework/utils/time_text.h"
#include "framework/utils/value_text.h"
#include "machine_lookups/location_lookup.h"
#include "machine_lookups/restore_path.h"
#include "messages/columns.h"
#include "messages/node_commands.h"
#include "messages/options.h"
#include "messages/report_reads.h"
#include "remoting/dml/access_token.h"

namespace CommandLine {
namespace {

using AccessManagement::Logon;
using Gtob::Gxt::ItemKey;

constexpr Column Columns[] = {
    {Msg::ColumnDate, 20},   {Msg::ColumnLocation, 20}, {Msg::ColumnArchive, 20},
    {Msg::ColumnBackup, 20}, {Msg::ColumnItem, 20},     {Msg::ColumnMarkedAsDeleted, 20},
};

/// The items that are named as the backup's disk layout numbers them.
constexpr std::string_view DiskLayoutItemTypes[] = {DMS::DiskItemType, DMS::DynamicVolumesItemType,
                                                    DMS::DynamicVolumeItemType,
                                                    DMS::VolumeItemType};

struct GetNodeBackupsOptions {
  explicit GetNodeBackupsOptions(OptionSource& source)
    : Nodes((Consume(source, Password), source)) {}

  /// Nothing is sent before both are known.
  void Validate() const {
    if (Nodes.GetFirstNodeKey().GetLocalID().empty())
      throw Common::Error(Code::MissingArgument,
                          Common::Format(Msg::ParameterNotProvided, "node_id"));
    if (Nodes.GetLocation().empty())
      throw Common::Error(Code::MissingArgument, Common::Format(Msg::ParameterNotProvided, "loc"));
  }

  /// The archive's, for reading the disk layout of a backup.
  PasswordOption Password{"password"};
  const NodesOptions Nodes;
};

/// What the catalog tells of the nodes in one backup. The last item that it reports counts.
struct ItemInBackup {
  std::u16string Path;
  std::u16string RealType;

  void Read(const Por::Unit& row) {
    if (auto path = row.GetOptional<std::u16string>("Attributes.RestorePath"))
      Path = std::move(*path);
    if (auto type = row.GetOptional<std::u16string>("Attributes.RealType"))
      RealType = std::move(*type);
  }

  std::unique_ptr<RestorePath> MakePath(const std::u16string& sliceUri,
                                        const std::u16string& archivePassword,
                                        const Logon& credentials) const {
    if (std::ranges::find(DiskLayoutItemTypes, Common::Utf16ToUtf8(RealType)) ==
        std::end(DiskLayoutItemTypes))
      return CreateAsIsRestorePath(Path);
    // The command takes no --oss_numbers: a volume is named by its number, as the recover
    // commands read "<disk>-<n>" unless told otherwise.
    return CreateRestoreVolumePath(Path, sliceUri, archivePassword, credentials,
                                   /*byNumber=*/true);
  }
};

/// An item that the backup gives for the nodes must be one of them: the path of another would be
/// shown as theirs.
void RequireAskedNode(const Por::Unit& row, const std::vector<ItemKey>& nodes) {
  const ItemKey id = Gtob::Gxt::Unit2Item(row).ID;
  if (std::ranges::find(nodes, id) != nodes.end())
    return;
  std::vector<std::u16string> asked;
  for (const ItemKey& node : nodes)
    asked.push_back(NodeIdText(node));
  throw Common::Error(Code::AnswerContradicted,
                      Common::Format(Msg::RowOfAnotherKey, Msg::ItemWord, Msg::IdWord,
                                     Utils::Join(asked), NodeIdText(id)));
}

class GetNodeBackupsCommand final : public CommandWith<GetNodeBackupsOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    Options.Validate();
    const std::vector<ItemKey> nodes = ResolveNodeKeys(target);
    const auto table = OpenTable(GetViewFactory(), u"node_property", Columns);
    const auto print = [&](const Por::Unit& row) {
      table->AddRow(
          MakeRow(target, nodes, GctCatalogItemProvider::Plain::SlicesQueryResultView(row)));
    };
    // A backup's row does not say which item it holds: there is no key to hold it to.
    ReadEveryRow(target,
                 GctCatalogItemProvider::MakeSlicesQuery(target.GetBrowsingSessionId(), nodes),
                 print);
  }

private:
  /// Each node as the vault knows it.
  std::vector<ItemKey> ResolveNodeKeys(RemoteAccess& target) const {
    RequestOptions request(target);
    if (const auto& credentials = Options.Nodes.GetCredentials())
      request.SetAccessToken(*credentials);
    std::vector<ItemKey> keys;
    for (const ItemKey& node : Options.Nodes.GetNodeKeys())
      keys.push_back(
          CreateNodeItemById(Options.Nodes.GetLocation(), node, request.GetUnit(), target)
              .GetKey());
    return keys;
  }

  Cells MakeRow(RemoteAccess& target, const std::vector<ItemKey>& nodes,
                const GctCatalogItemProvider::Plain::SlicesQueryResultView& slice) const {
    const std::u16string file(slice.ItemSliceFile().value_or(u""));
    const Logon credentials = Options.Nodes.GetLogon();
    const std::u16string archive =
        RequestArchiveInfo(target, file, credentials, ArchiveNamed::ByABackup).Settings.Name;

    ItemInBackup item;
    ReadEveryRow(target, MakeItemsQuery(nodes, file), [&](const Por::Unit& row) {
      RequireAskedNode(row, nodes);
      item.Read(row);
    });
    const std::u16string path =
        item.MakePath(file, Options.Password.ValueOr({}), credentials)->GetPath(target);

    return {Utils::FormatDateTime(static_cast<std::int64_t>(slice.ItemSliceTime().value_or(0))),
            FindLocationName(target, file, credentials),
            archive,
            std::u16string(slice.ItemSliceName().value_or(u"")),
            path,
            Utils::BoolToText(slice.IsSliceDeleted().value_or(false))};
  }

  /// The nodes as they are in one backup.
  Dml::ViewSpec MakeItemsQuery(const std::vector<ItemKey>& nodes,
                               const std::u16string& sliceUri) const {
    GctCatalogItemProvider::Plain::ItemFilter filter;
    filter.SetSliceURI(sliceUri);
    Por::Unit options = filter.CloneUnit();
    if (const Logon logon = Options.Nodes.GetLogon();
        !logon.UserName.empty() || !logon.Password.empty())
      Dml::Client::SetAccessToken(options, logon);
    return Dml::WithOptions(Gtob::Gxt::Query::Patterns::ItemListSpec(nodes),
                            Por::Share(std::move(options)));
  }
};

}  // namespace

constexpr ExecutorEntry GetNodeBackupsExecutor = ExecutorOf<GetNodeBackupsCommand, [] {
  return ExecutorInfo{.Name = "GetNodeBackupsExecutor",
                      .Words = {"get", "node_backups"},
                      .Description = Msg::GetNodeBackupsDescription,
                      .Parameters = Msg::GetNodeBackupsParameters,
                      .Further = "node_id"};
}>();

}  // namespace CommandLine
