// The input is an XML document, in the text or the binary form.

#include <algorithm>

#include "files/file/memory_file.h"
#include "files/xml/document.h"
#include "files/xml/document_writer.h"
#include "files/xml/format.h"
#include "tests/fuzz/support/target.h"

using namespace Xml;

namespace {

std::vector<std::u16string> WithoutLayout(std::vector<std::u16string> pieces) {
  for (std::u16string& piece : pieces)
    std::erase_if(piece, [](char16_t unit) { return unit <= u' '; });
  return pieces;
}

/// The text form lays out the white space around children, and when indenting, that of the root.
bool AreEqual(const Node& a, const Node& b, WriteFlags flags) {
  const bool isLaidOut = !flags.Binary && (!a.Children.empty() || (flags.Indent && !a.Parent));
  return a.Name == b.Name && a.Attributes == b.Attributes &&
         (isLaidOut ? WithoutLayout(a.Text) == WithoutLayout(b.Text) : a.Text == b.Text) &&
         std::ranges::equal(a.Children, b.Children, [flags](const auto& x, const auto& y) {
           return AreEqual(*x, *y, flags);
         });
}

/// The binary form ends a text there.
bool HasNul(const Node& node) {
  const auto hasNul = [](std::u16string_view text) { return text.find(u'\0') != text.npos; };
  return std::ranges::any_of(node.Text, hasNul) ||
         std::ranges::any_of(node.Attributes, [&](const auto& a) { return hasNul(a.second); }) ||
         std::ranges::any_of(node.Children, [](const auto& child) { return HasNul(*child); });
}

/// Whether every text and value holds only characters that a text document may hold.
bool HoldsOnlyXmlCharacters(const Node& node) {
  const auto isXml = [](std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char16_t unit = text[i];
      const bool isHigh = unit >= 0xD800 && unit <= 0xDBFF;
      if (isHigh && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        ++i;
        continue;
      }
      if ((unit < u' ' && unit != u'\t' && unit != u'\n' && unit != u'\r') ||
          (unit >= 0xD800 && unit <= 0xDFFF) || unit == 0xFFFE || unit == 0xFFFF)
        return false;
    }
    return true;
  };
  return std::ranges::all_of(node.Text, isXml) &&
         std::ranges::all_of(node.Attributes, [&](const auto& a) { return isXml(a.second); }) &&
         std::ranges::all_of(node.Children,
                             [](const auto& child) { return HoldsOnlyXmlCharacters(*child); });
}

void CheckRoundTrip(const Node& root, WriteFlags flags) {
  Common::MemoryFile file;
  WriteDocument(root, file, flags);
  if (file.Failed())
    return Fuzz::Require(flags.Binary, "only the binary writer refuses a tree");

  const auto reread = ParseDocument(file.GetBuffer()).Root;
  Fuzz::Require(reread != nullptr, "what was written is well formed");
  Fuzz::Require(AreEqual(root, *reread, flags), "what was written reads back");
}

}  // namespace

void Fuzz::TestOneInput(std::string_view input) {
  TolerateAssertions();  // A binary attribute that is marked as raw bytes fails one.
  const auto root = ParseDocument(input).Root;
  // Values read as written hold other blanks, but the same documents are well formed.
  const bool asWritten = ParseDocument(input, {.ValuesAsWritten = true}).Root != nullptr;
  Fuzz::Require(asWritten == (root != nullptr), "values as written refuse what the others do");
  // Taking only the characters of XML refuses more, never less, and what it takes holds no other.
  const auto strict = ParseDocument(input, {.XmlCharactersOnly = true}).Root;
  Fuzz::Require(!strict || root, "only XML's characters take no document that the others refuse");
  if (strict && !input.starts_with(BinaryMagic))
    Fuzz::Require(HoldsOnlyXmlCharacters(*strict), "only XML's characters are taken");
  if (!root)
    return;
  root->OpenBase64Text();

  if (!HasNul(*root))
    CheckRoundTrip(*root, {.Binary = true});
  // The binary form allows names that the text form cannot spell.
  if (input.starts_with(BinaryMagic))
    return;
  CheckRoundTrip(*root, {});
  CheckRoundTrip(*root, {.Indent = true, .ByteOrderMark = true});
}
