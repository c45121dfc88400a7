// An element of an XML document held in memory.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ri_file;

namespace Xml {

/// An element with this name is written as a comment holding its first text piece.
inline constexpr std::string_view CommentName = "!--";

struct Node {
  explicit Node(std::string_view name);
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node();

  std::u16string GetAttribute(std::string_view name, std::u16string_view fallback = {}) const;
  void SetAttribute(std::string_view name, std::u16string_view value);

  /// Puts an empty text piece at `position`, and `child` in front of it (behind it, if that is the
  /// first piece). Returns the child.
  Node& InsertChild(std::vector<std::u16string>::const_iterator position,
                    std::unique_ptr<Node> child);

  /// Adds an empty element as the last child and returns it.
  Node& AppendChild(std::string_view name);

  /// Hands a child over to the caller and joins the texts around it, leaving no double space and
  /// none at the element's edge. Null if it is no child of this element.
  std::unique_ptr<Node> RemoveChild(const Node& child);

  /// Destroys all descendants, however deep, and the texts that followed the children.
  void DeleteChildren();

  /// The bytes that the first text piece holds in base64, as a file; null if it is not base64.
  std::unique_ptr<ri_file> OpenBase64Text() const;

  std::string Name;
  std::map<std::string, std::u16string, std::less<>> Attributes;
  std::vector<std::unique_ptr<Node>> Children;
  /// Always one piece more than there are children: Text[i] comes before Children[i]. A space
  /// next to a child stands for a line break with its indentation.
  std::vector<std::u16string> Text;
  Node* Parent = nullptr;
};

}  // namespace Xml
