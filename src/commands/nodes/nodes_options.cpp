#include "commands/nodes/nodes_options.h"

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "commands/nodes/node_error_codes.h"
#include "data/strings/text_pair.h"
#include "framework/options/trivial_option.h"
#include "framework/utils/error_codes.h"
#include "messages/parameters.h"

namespace CommandLine {
namespace {

constexpr std::string_view NodeIdName = "node_id";

/// A text that reads as no id is refused as `shown`, as the line shows it.
Gtob::Gxt::ItemKey ReadNodeId(const std::u16string& text, const std::u16string& shown) {
  const auto pair = Common::DecodeTextPair(text);
  if (!pair) {
    throw Common::Error(Code::InvalidParameterValue,
                        Common::Format(Msg::ValueInvalidForParameter, shown, NodeIdName));
  }
  // The type is written as UTF-8 and read back so: every character counts.
  return {pair->first, Common::Utf16ToUtf8(pair->second)};
}

}  // namespace

NodesOptions::NodesOptions(OptionSource& source) {
  TextListOption nodes{NodeIdName};
  CommonLocationOption location("loc", source);
  Consume(source, nodes, location);

  Location = location.GetLocation().value_or(u"");
  if (location.GetCredentials())
    Credentials = location.GetLogon();
  std::vector<Common::TypedText> ids = nodes.ValueOr({});
  if (nodes.Optional() && ids.empty())
    ids.emplace_back();  // "--node_id=" names no node, and so a wrong one
  for (std::size_t index = 0; index < ids.size(); ++index)
    NodeKeys.push_back(ReadNodeId(ids[index].Typed(), nodes.IsGiven() && !nodes.Value().empty()
                                                          ? nodes.ShownAt(index).GetText()
                                                          : std::u16string()));
}

Gtob::Gxt::ItemKey NodesOptions::GetFirstNodeKey() const {
  return NodeKeys.empty() ? Gtob::Gxt::ItemKey() : NodeKeys.front();
}

std::u16string NodeIdText(const Gtob::Gxt::ItemKey& key) {
  return Common::EncodeTextPair(key.GetLocalID(), Common::Utf8ToUtf16(key.GetItemType()));
}

}  // namespace CommandLine
