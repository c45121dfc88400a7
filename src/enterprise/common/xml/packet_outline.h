// A parsed packet, cut down to what its reader needs: the name, version and value of each element.
// It is a few flat arrays instead of a tree of nodes, because a report has many thousand elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Serialization {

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
    std::size_t ValueOffset = 0;
    std::size_t ValueSize = 0;
  };

  /// The outline is empty if the packet is not well formed.
  explicit PacketOutline(std::string_view packet);
  PacketOutline(const PacketOutline&) = delete;
  PacketOutline& operator=(const PacketOutline&) = delete;

  bool IsEmpty() const { return Elements.empty(); }
  const Element& operator[](std::size_t number) const { return Elements[number]; }

  /// The text before the element's first child.
  std::u16string_view ValueOf(const Element& element) const {
    return std::u16string_view(Values).substr(element.ValueOffset, element.ValueSize);
  }

private:
  class Builder;

  /// The names point into this.
  const std::string Packet;
  std::vector<Element> Elements;
  std::u16string Values;
};

}  // namespace Serialization
