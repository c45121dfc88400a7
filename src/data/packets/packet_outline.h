// A parsed packet, cut down to what its reader needs: the name, version and value of each element.
// It is a few flat arrays instead of a tree of nodes, because a report has many thousand elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Serialization {

/// The text before an element's first child.
struct ElementValue {
  /// The low byte of each unit.
  std::string_view Narrow;
  /// The units themselves, but only if Narrow loses something of them; else empty.
  std::u16string_view Wide;
};

class PacketOutline {
public:
  /// Elements are numbered in document order from the root, 0. So the first child of an element is
  /// the next one, and the next sibling of a child is the child's End.
  struct Element {
    /// A view into the packet that was read, or into the outline's copy of it.
    std::string_view Name;
    /// The element's own version; 0 if it has none.
    std::uint64_t Version = 0;
    /// The number that follows the element's last descendant.
    std::size_t End = 0;
    std::size_t ValueSize = 0;
    /// Into the packet if InPacket is set, else into the narrowed texts.
    std::size_t NarrowOffset = 0;
    /// Offset 0 stands for no text of that width.
    std::size_t WideOffset = 0;
  };

  /// Whether the outline keeps a copy of the packet, or reads the packet where it lies, which must
  /// then outlive the outline, or its next Parse.
  enum class Bytes { Copied, Borrowed };

  /// The outline is empty if the packet is not well formed.
  explicit PacketOutline(std::string_view packet, Bytes bytes = Bytes::Copied);
  /// Outlines another packet in the place of this one, in the same memory.
  void Parse(std::string_view packet, Bytes bytes = Bytes::Copied);
  ~PacketOutline();
  PacketOutline(const PacketOutline&) = delete;
  PacketOutline& operator=(const PacketOutline&) = delete;

  bool IsEmpty() const { return Elements.empty(); }
  const Element& operator[](std::size_t number) const { return Elements[number]; }
  ElementValue ValueOf(const Element& element) const {
    const char* const narrow = (element.NarrowOffset & InPacket) != 0
                                   ? Source.data() + (element.NarrowOffset & ~InPacket)
                                   : NarrowTexts.data() + element.NarrowOffset;
    return {{narrow, element.ValueSize},
            {&WideTexts[element.WideOffset], element.WideOffset != 0 ? element.ValueSize : 0}};
  }

private:
  class Builder;
  class PlainReader;

  /// Set in the NarrowOffset of a text that stands in the packet as it is.
  static constexpr std::size_t InPacket = std::size_t{1} << (sizeof(std::size_t) * 8 - 1);

  /// Most names and texts are read where they stand in it: Source, which is the packet itself or
  /// the Copy of it.
  std::string_view Source;
  std::string Copy;
  std::vector<Element> Elements;
  /// The texts that are not so.
  std::string NarrowTexts;
  std::u16string WideTexts{u'\0'};
};

}  // namespace Serialization
