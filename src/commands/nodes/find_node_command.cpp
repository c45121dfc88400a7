#include "base/common/format.h"
#include "base/common/trace.h"
#include "command_shared/listing/table.h"
#include "command_shared/sal/archive_info.h"
#include "commands/nodes/executors.h"
#include "commands/nodes/node_item.h"
#include "commands/nodes/nodes_options.h"
#include "domains/catalog/catalog_search.h"
#include "domains/item_tree/common/convert.h"
#include "domains/item_tree/items/error_codes.h"
#include "framework/addons_common/executor_of.h"
#include "framework/report_reading/report_reading.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/request_options.h"
#include "machine_lookups/location_lookup.h"
#include "messages/columns.h"
#include "messages/node_commands.h"
#include "messages/parameters.h"
#include "requests/binding/answer_key.h"

namespace CommandLine {
namespace {

using AccessManagement::Logon;
using Common::Error;
using Gtob::Gxt::Item;
using Gtob::Gxt::ItemKey;

constexpr Column Columns[] = {
    {Msg::ColumnName, 20},    {Msg::ColumnGuid, 20},   {Msg::ColumnLocation, 20},
    {Msg::ColumnArchive, 20}, {Msg::ColumnBackup, 20},
};

/// A found item or backup that cannot be read is passed over, so that the others still show.
constexpr Common::TraceLevel SkippedLevel = Common::TraceLevel::Error;

/// Whether the service has contradicted itself about what was asked, as in a record of another
/// archive or location than the backup's: that is no backup that cannot be read, and the command
/// fails with the refusal, which names both.
bool IsContradiction(const Error& error) {
  return Binding::IsContradictedAnswer(error) || error.GetCode() == Code::AnswerContradicted ||
         error.Find(Gtob::Gxt::Code::ItemAnswerContradicted);
}

[[noreturn]] void ThrowUnexpected(std::string_view name) {
  throw Error(Code::UnexpectedParameter, Common::Format(Msg::ParameterUnexpected, name));
}

std::string ReadProjection(const TextOption& option) {
  const std::u16string text = option.ValueOr({}).Typed();
  if (text.empty() || text == u"file")
    return "catalog::files";
  if (text == u"volume")
    return "catalog::volumes";
  ThrowUnexpected(option.GetName());
}

struct FindNodeOptions : NodesOptions {
  explicit FindNodeOptions(OptionSource& source) : NodesOptions(source) {
    TextOption projection{"projection", IfEmpty::Keep};
    TextOption test{"test", IfEmpty::Keep};
    Consume(source, projection, Names, test);
    Projection = ReadProjection(projection);
    // It searches from the vault or the whole catalog, never from a node.
    if (!GetNodeKeys().empty())
      ThrowUnexpected("node_id");
    if (!test.ValueOr({}).empty())
      ThrowUnexpected(test.GetName());
  }

  std::string Projection;
  /// Each is searched for in turn.
  TextListOption Names{"name", IfEmpty::Keep};
};

class FindNodeCommand final : public CommandWith<FindNodeOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    RequestOptions request(target);
    request.SetTreeProjection(Options.Projection);
    if (const auto& credentials = Options.GetCredentials())
      request.SetAccessToken(*credentials);

    // Each target has a vault of its own under the URI.
    const std::u16string vault = GetVaultUri(target);
    const auto kinds = GetCatalogKinds(target);
    const ItemKey start = vault.empty() ? GctCatalogItemProvider::MakeViewAllKey(kinds)
                                        : GctCatalogItemProvider::MakeVaultKey(kinds, vault);
    ExpandStartNode(target, start, request.GetUnit());

    const std::vector<Common::TypedText> names = Options.Names.ValueOr({});
    if (names.empty()) {
      // One table for every target.
      Search(target, {}, vault);
      return;
    }
    for (const Common::TypedText& name : names)
      Search(target, name.Typed(), vault);
    ResultView.reset();
  }

private:
  /// Has the catalog read the start node and the nodes below it, which it may only then search.
  static void ExpandStartNode(RemoteAccess& target, const ItemKey& start,
                              const Por::SharedUnit& context) {
    ItemProvider& provider = target.GetItemProvider();
    const auto nothing = [](const Item&) { return false; };
    provider.ResolveItem(start, context, nothing).ThrowIfFailed();
    (void)provider.BrowseChildren(start, context, [&](const Item& child) {
      (void)provider.BrowseChildren(child.ID, context, nothing);
      return false;
    });
  }

  /// The vault's URI as the target knows it, which first learns of it if need be.
  std::u16string GetVaultUri(RemoteAccess& target) const {
    if (Options.GetLocation().empty())
      return {};
    constexpr bool TryToConnect = true;
    return FindOrCreateLocation(target, Options.GetLocation(), Options.GetLogon(), TryToConnect)
        .LocationUri;
  }

  TablePrinter& GetResultView() const {
    if (!ResultView)
      ResultView = OpenTable(GetViewFactory(), u"node", Columns);
    return *ResultView;
  }

  void Search(RemoteAccess& target, const std::u16string& name, const std::u16string& vault) const {
    GctCatalogItemProvider::CatalogSearch search(target.GetBrowsingSessionId());
    search.SetNamePattern(name);
    search.SetProjection(Options.Projection);
    if (!vault.empty())
      search.SetLocations({{vault, Options.GetLogon()}});
    TablePrinter& table = GetResultView();
    const auto print = [&](const Por::Unit& row) {
      Skipping([&] { PrintBackups(target, Gtob::Gxt::Unit2Item(row), table); });
    };
    ReadEveryRow(target, search.MakeQuery(), print);
  }

  /// A row for each backup that holds the item.
  void PrintBackups(RemoteAccess& target, const Item& item, TablePrinter& table) const {
    const Logon credentials = Options.GetLogon();
    const auto print = [&](const Por::Unit& row) {
      Skipping([&] {
        const GctCatalogItemProvider::Plain::SlicesQueryResultView slice(row);
        const std::u16string file(slice.ItemSliceFile().value_or(u""));
        const std::u16string archive =
            RequestArchiveInfo(target, file, credentials, ArchiveNamed::ByABackup).Settings.Name;
        const std::u16string location =
            FindLocationHolding(target, file, credentials).Settings.StorageUri;
        table.AddRow({item.DisplayedName, NodeIdText(item.ID), location, archive,
                      std::u16string(slice.ItemSliceName().value_or(u""))});
      });
    };
    // A backup's row does not say which item it holds: there is no key to hold it to.
    const ItemKey key[] = {item.ID};
    ReadEveryRow(
        target, GctCatalogItemProvider::MakeSlicesQuery(target.GetBrowsingSessionId(), key), print);
  }

  template <class Work>
  static void Skipping(const Work& work) {
    try {
      work();
    } catch (const Error& error) {
      if (IsContradiction(error))
        throw;
      Common::TraceError(SkippedLevel, error);
    }
  }

  /// Made by the first search, and kept for the next targets when no name is given.
  mutable std::unique_ptr<TablePrinter> ResultView;
};

}  // namespace

constexpr ExecutorEntry FindNodeExecutor = ExecutorOf<FindNodeCommand, [] {
  return ExecutorInfo{.Name = "FindNodeExecutor",
                      .Words = {"find", "node"},
                      .Description = Msg::FindNodeDescription,
                      .Parameters = Msg::FindNodeParameters,
                      .Further = "name node_id",
                      .Hidden = true};
}>();

}  // namespace CommandLine
