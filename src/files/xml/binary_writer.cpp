/*
 * Checks a whole tree against the limits of the binary form, then encodes it in memory and hands
 * it to the output in one piece. The check must come first: the encoder relies on it for the
 * one-byte attribute count and for a text before, between and after the children.
 */
#include "files/xml/binary_writer.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "base/common/text_conversion.h"
#include "files/file/file_error.h"
#include "files/xml/format.h"

namespace Xml {
namespace {

constexpr std::string_view VersionBytes = "\x01\x01";

// The depth is tested before the children are visited, which bounds the recursion.
bool FitsBinaryForm(const Node& element, size_t depth) {
  const auto nameFits = [](std::string_view name) { return name.size() <= MaxBinaryNameSize; };
  const auto childFits = [&](const auto& child) { return FitsBinaryForm(*child, depth + 1); };
  return depth <= MaxDepth && nameFits(element.Name) && element.Attributes.size() <= UINT8_MAX &&
         element.Text.size() == element.Children.size() + 1 &&
         std::ranges::all_of(
             element.Attributes, nameFits,
             [](const auto& attribute) -> auto& { return attribute.first; }) &&
         std::ranges::all_of(element.Children, childFits);
}

class BinaryEncoder {
public:
  std::string Encode(const Node& root) {
    Bytes.append(BinaryMagic).append(VersionBytes);
    WriteElement(root);
    return std::move(Bytes);
  }

private:
  void WriteElement(const Node& element) {
    WriteName(element.Name);
    Bytes += static_cast<char>(element.Attributes.size());
    for (const auto& [name, value] : element.Attributes) {
      WriteName(name);
      WriteText(value);
    }
    WriteVarint(element.Text.size());
    WriteText(element.Text.front());
    for (size_t i = 0; i < element.Children.size(); ++i) {
      WriteElement(*element.Children[i]);
      WriteText(element.Text[i + 1]);
    }
  }

  void WriteName(std::string_view name) {
    // The size is taken before the insertion, so names are numbered 0, 1, 2 in order of first use.
    // The keys are views into the tree, which must stay unchanged while it is encoded.
    const auto [entry, isNew] = NameIds.try_emplace(name, NameIds.size());
    WriteVarint(entry->second);
    if (isNew)
      WriteString(name);
  }

  void WriteText(std::u16string_view text) { WriteString(Common::Utf16ToUtf8(text)); }

  void WriteString(std::string_view bytes) {
    WriteVarint(bytes.size());
    Bytes += bytes;
  }

  void WriteVarint(size_t value) {
    // Lowest seven bits first: 300 becomes AC, then 300 >> 7 = 2 as the last byte. The cast drops
    // the higher bits, which later rounds write.
    for (; value >= VarintContinues; value >>= VarintGroupBits)
      Bytes += static_cast<char>(value | VarintContinues);
    Bytes += static_cast<char>(value);
  }

  std::string Bytes;
  std::unordered_map<std::string_view, size_t> NameIds;
};

}  // namespace

bool WriteBinaryDocument(const Node& root, o_file& output) {
  if (output.Failed())
    return false;
  if (FitsBinaryForm(root, 1))
    output.WriteChecked(BinaryEncoder().Encode(root));
  else
    output.SetError(FileSystem::MakeError(FileSystem::Code::NotSupported));
  return !output.Failed();
}

}  // namespace Xml
