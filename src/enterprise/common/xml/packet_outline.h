// A parsed packet, cut down to what its reader needs: the name, version and value of each element.
// It is a few flat arrays instead of a tree of nodes, because a report has many thousand elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Serialization {

/// The text before an element's first child.
struct ElementValue {
  /// The low byte of each unit, followed by a NUL that is not counted.
  std::string_view Narrow;
  /// The units themselves, but only if Narrow loses something of them; else empty.
  std::u16string_view Wide;
};

class PacketOutline {
public:
  /// Elements are numbered in document order from the root, 0. So the first child of an element is
  /// the next one, and the next sibling of a child is the child's End.
  struct Element {
    std::string_view Name;
    /// The element's own version; 0 if it has none.
    std::uint64_t Version = 0;
    /// The number that follows the element's last descendant.
    std::size_t End = 0;
    std::size_t ValueSize = 0;
    /// Offset 0 stands for no text of that width.
    std::size_t NarrowOffset = 0;
    std::size_t WideOffset = 0;
  };

  /// The outline is empty if the packet is not well formed. It does not refer to the packet.
  explicit PacketOutline(std::string_view packet);
  /// Outlines another packet in the place of this one, in the same memory.
  void Parse(std::string_view packet);
  PacketOutline(const PacketOutline&) = delete;
  PacketOutline& operator=(const PacketOutline&) = delete;

  bool IsEmpty() const { return Elements.empty(); }
  const Element& operator[](std::size_t number) const { return Elements[number]; }
  ElementValue ValueOf(const Element& element) const;

private:
  class Builder;

  std::vector<Element> Elements;
  std::set<std::string, std::less<>> Names;
  std::string NarrowTexts{'\0'};
  std::u16string WideTexts{u'\0'};
};

}  // namespace Serialization
