/*
 * Keeps the tree of elements consistent while it is edited. Each element owns its children, points
 * back to its parent, and holds one text piece more than it has children, so inserting or removing
 * a child changes both lists together.
 */
#include "files/xml/node.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/common/base64.h"
#include "files/file/buf_ifile.h"

namespace Xml {
namespace {

// Drops at most one space: "a " and " b" join to "a b", and "a " before an empty last piece
// becomes "a".
void JoinTexts(std::u16string& before, std::u16string_view after, bool isFirst, bool isLast) {
  if (before.empty() && isFirst && after.starts_with(u' '))
    after.remove_prefix(1);
  else if (before.ends_with(u' ') && (after.starts_with(u' ') || (after.empty() && isLast)))
    before.pop_back();
  before += after;
}

}  // namespace

Node::Node(std::string_view name) : Name(name), Text(1) {}

Node::~Node() {
  DeleteChildren();
}

std::u16string Node::GetAttribute(std::string_view name, std::u16string_view fallback) const {
  const auto found = Attributes.find(name);
  return found == Attributes.end() ? std::u16string(fallback) : found->second;
}

void Node::SetAttribute(std::string_view name, std::u16string_view value) {
  Attributes.insert_or_assign(std::string(name), std::u16string(value));
}

Node& Node::InsertChild(std::vector<std::u16string>::const_iterator position,
                        std::unique_ptr<Node> child) {
  // Worked out before Text grows, which invalidates the position. With two pieces and one child,
  // the end gives index 1, while the first and second positions both give 0.
  const auto index = std::max<std::ptrdiff_t>(position - Text.cbegin() - 1, 0);
  child->Parent = this;
  Text.emplace(position);
  return **Children.insert(Children.begin() + index, std::move(child));
}

Node& Node::AppendChild(std::string_view name) {
  return InsertChild(Text.end(), std::make_unique<Node>(name));
}

std::unique_ptr<Node> Node::RemoveChild(const Node& child) {
  const auto found = std::ranges::find(Children, &child, &std::unique_ptr<Node>::get);
  if (found == Children.end())
    return nullptr;

  const auto before = Text.begin() + (found - Children.begin());
  const auto after = before + 1;
  // The join has to come before the erase, as it reads the piece that is erased.
  JoinTexts(*before, *after, before == Text.begin(), after + 1 == Text.end());
  Text.erase(after);

  auto removed = std::move(*found);
  Children.erase(found);
  removed->Parent = nullptr;
  return removed;
}

void Node::DeleteChildren() {
  if (Children.empty())
    return;
  // Each element is stripped of its children before it dies, so destructors never nest.
  auto doomed = std::exchange(Children, {});
  while (!doomed.empty()) {
    const auto node = std::move(doomed.back());
    doomed.pop_back();
    std::ranges::move(node->Children, std::back_inserter(doomed));
    // The moved-from pointers left here are null. Were they kept, the node's own destructor would
    // run this loop over them and dereference null.
    node->Children.clear();
  }
  Text.resize(1);
}

std::unique_ptr<ri_file> Node::OpenBase64Text() const {
  const auto bytes = Common::Base64Decode(Text.front());
  return bytes ? std::make_unique<buf_ifile>(std::string(bytes->begin(), bytes->end())) : nullptr;
}

}  // namespace Xml
