#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "command_shared/listing/table.h"
#include "commands/nodes/executors.h"
#include "commands/nodes/node_error_codes.h"
#include "commands/nodes/node_item.h"
#include "commands/nodes/nodes_options.h"
#include "framework/addons_common/executor_of.h"
#include "framework/host_api/environment_options.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/request_options.h"
#include "framework/utils/string_utils.h"
#include "messages/columns.h"
#include "messages/node_commands.h"
#include "messages/options.h"
#include "messages/parameters.h"

namespace CommandLine {
namespace {

constexpr Column Columns[] = {{Msg::ColumnName, 20}, {Msg::ColumnGuid, 36}};

enum class TreeType { Resources, Catalog };

struct GetNodeChildrenOptions : NodesOptions {
  explicit GetNodeChildrenOptions(OptionSource& source) : NodesOptions(source) {
    TextOption tree{"tree_type", IfEmpty::Keep};
    TextOption projection{"projection", IfEmpty::Keep};
    Consume(source, tree, projection);
    Projection = projection.ValueOr({}).Typed();
    Tree = ReadTreeType(tree);
    // The server's catalog needs no vault; the "--service" that was typed says which it is.
    OnManagementServer =
        source.GetEnvironmentOptions().GetServiceKind() == ServiceKind::ManagementServer;
    Validate();
  }

  static TreeType ReadTreeType(const TextOption& option) {
    const std::u16string text = option.ValueOr({}).Typed();
    if (text.empty() || Utils::EqualsIgnoreCaseUtf8(text, "resources"))
      return TreeType::Resources;
    if (Utils::EqualsIgnoreCaseUtf8(text, "catalog"))
      return TreeType::Catalog;
    throw Common::Error(
        Code::InvalidParameterValue,
        Common::Format(Msg::ValueInvalidForParameter, option.Shown(), option.GetName()));
  }

  void Validate() const {
    if (!GetLocation().empty() && Tree == TreeType::Resources) {
      throw Common::Error(Code::IncompatibleParameters,
                          Common::Format(Msg::ParametersIncompatible, u"loc, tree_type=resources"));
    }
    if (Tree == TreeType::Catalog && !OnManagementServer && GetLocation().empty())
      throw Common::Error(Code::MissingArgument, Common::Format(Msg::ParameterNotProvided, "loc"));
  }

  std::u16string Projection;
  TreeType Tree = TreeType::Resources;
  bool OnManagementServer = false;
};

class GetNodeChildrenCommand final : public CommandWith<GetNodeChildrenOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    RequestOptions request(target);
    if (!Options.Projection.empty())
      request.SetTreeProjection(Common::Utf16ToUtf8(Options.Projection));
    if (const auto& credentials = Options.GetCredentials())
      request.SetAccessToken(*credentials);

    // Only the first node that was given is opened.
    const NodeItem node = OpenNode(target, request.GetUnit());
    const auto table = OpenTable(GetViewFactory(), u"node_children", Columns);
    node.ReportChildren([&](const Gtob::Gxt::Item& child) {
      table->AddRow({child.DisplayedName, NodeIdText(child.ID)});
      return false;
    });
  }

private:
  NodeItem OpenNode(RemoteAccess& target, const Por::SharedUnit& context) const {
    const Gtob::Gxt::ItemKey start = Options.GetFirstNodeKey();
    if (Options.Tree == TreeType::Resources)
      return CreateVirtualRootNodeItem(start, context, target);
    if (Options.GetLocation().empty())
      return CreateCatalogRootNodeItem(start, context, target);
    return CreateNodeItemById(Options.GetLocation(), start, context, target);
  }
};

}  // namespace

constexpr ExecutorEntry GetNodeChildrenExecutor = ExecutorOf<GetNodeChildrenCommand, [] {
  return ExecutorInfo{.Name = "GetNodeChildrenExecutor",
                      .Words = {"get", "node_children"},
                      .Description = Msg::GetNodeChildrenDescription,
                      .Parameters = Msg::GetNodeChildrenParameters,
                      .Further = "node_id"};
}>();

}  // namespace CommandLine
