// Whether an outline holds what the tree of the same document holds, as the reader of any document
// makes it: a packet that the outline reads by its own shortcut must come out the same.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "base/common/text_conversion.h"
#include "data/packets/packet_outline.h"
#include "files/xml/document.h"

namespace Serialization::Testing {

namespace Detail {

/// Compares the element `number` and its descendants; gives the first difference.
inline std::string Compare(const PacketOutline& outline, std::size_t count, const Xml::Node& node,
                           std::size_t& number) {
  if (number >= count)
    return "no element for <" + node.Name + ">";
  const std::size_t own = number++;
  const PacketOutline::Element& element = outline[own];
  const std::string where = "element " + std::to_string(own) + " <" + node.Name + ">: ";
  if (element.Name != node.Name)
    return where + "named " + std::string(element.Name);

  std::uint64_t version = 0;
  if (const auto found = node.Attributes.find("version"); found != node.Attributes.end()) {
    std::string digits;
    for (const char16_t unit : found->second)
      digits += static_cast<char>(unit);
    version = std::strtoull(digits.c_str(), nullptr, 10);
  }
  if (element.Version != version)
    return where + "version " + std::to_string(element.Version);

  const std::u16string& text = node.Text.at(0);
  std::string narrow;
  bool isLatin1 = true;
  for (const char16_t unit : text) {
    narrow += static_cast<char>(unit);
    isLatin1 = isLatin1 && unit <= 0xFF;
  }
  const ElementValue value = outline.ValueOf(element);
  if (value.Narrow != narrow)
    return where + "text \"" + std::string(value.Narrow) + "\"";
  if (value.Wide != (isLatin1 ? std::u16string_view() : std::u16string_view(text)))
    return where + "wide text \"" + Common::Utf16ToUtf8(value.Wide) + "\"";

  for (const auto& child : node.Children) {
    if (std::string difference = Compare(outline, count, *child, number); !difference.empty())
      return difference;
  }
  if (element.End != number)
    return where + "ends at " + std::to_string(element.End) + ", not " + std::to_string(number);
  return {};
}

}  // namespace Detail

/// Empty if the outline of `document` agrees with its tree.
inline std::string OutlineDifference(std::string_view document) {
  const PacketOutline outline(document, PacketOutline::Bytes::Borrowed);
  const Xml::ParsedDocument tree = Xml::ParseDocument(document);
  if (!tree.Root)
    return outline.IsEmpty() ? std::string() : "an outline of a document without a root";
  if (outline.IsEmpty())
    return "no outline";
  std::size_t number = 0;
  std::string difference = Detail::Compare(outline, outline[0].End, *tree.Root, number);
  if (difference.empty() && number != outline[0].End)
    difference = "more elements than the tree";
  return difference;
}

}  // namespace Serialization::Testing
