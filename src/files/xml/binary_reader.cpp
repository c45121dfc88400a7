/*
 * Turns bytes in either of two binary layouts into calls on a target. The version byte picks the
 * subclass, whose ReadElement walks the tree by recursion, while the base class keeps the unread
 * input and the names met so far. Reading goes strictly forward, so the order of the reads is the
 * format itself. Broken input throws Malformed from however deep, and Parse turns that into false.
 */
#include "files/xml/binary_reader.h"

#include <cstdint>
#include <map>
#include <string>

#include "base/common/safe_assert.h"
#include "base/common/text_conversion.h"
#include "files/xml/format.h"

namespace Xml {
namespace {

/// Ends the reading; never leaves this file.
struct Malformed {};

void Require(bool condition) {
  if (!condition)
    throw Malformed{};
}

/// What both layouts are made of. Every length is checked against the bytes that remain.
class xml_reader_core {
public:
  xml_reader_core(std::string_view input, xml_reader_interface& target)
    : Target(target), Rest(input) {}
  virtual ~xml_reader_core() = default;

  // Calls already made on the target are not undone when this gives false, so the caller must then
  // drop what the target has built.
  bool Parse() {
    try {
      Target.StartDocument();
      ReadElement(1);
      Target.EndDocument();
      return true;
    } catch (const Malformed&) {
      return false;
    }
  }

protected:
  /// False if a terminator stands in the place of the element.
  virtual bool ReadElement(size_t depth) = 0;

  std::string_view ReadBytes(size_t count) {
    Require(count <= Rest.size());
    const std::string_view bytes = Rest.substr(0, count);
    Rest.remove_prefix(count);
    return bytes;
  }

  uint8_t ReadByte() { return static_cast<uint8_t>(ReadBytes(1).front()); }

  uint32_t ReadVarint() {
    uint64_t value = 0;
    // Takes at most five bytes, at shifts 0 to 28. The fifth can carry the value past 32 bits,
    // hence the 64-bit sum and the check. Bytes AC 02 give 0x2C + (2 << 7) = 300.
    for (unsigned shift = 0; shift < 32; shift += VarintGroupBits) {
      const uint8_t byte = ReadByte();
      value |= static_cast<uint64_t>(byte & ~VarintContinues) << shift;
      if (byte < VarintContinues) {
        Require(value <= UINT32_MAX);
        return static_cast<uint32_t>(value);
      }
    }
    throw Malformed{};
  }

  std::string_view ReadName(uint32_t id) {
    // A number's first use adds an entry and reads the name's bytes; later uses take the stored
    // view. The views point into the input, which must outlive the reader.
    const auto [entry, isNew] = Names.try_emplace(id);
    if (isNew)
      entry->second = ReadBytes(ReadVarint());
    Require(entry->second.size() <= MaxBinaryNameSize);
    return entry->second;
  }

  std::u16string ReadUtf8(size_t size) {
    std::u16string text;
    Require(Common::Utf8ToUtf16(text, ReadBytes(size)));
    return text;
  }

  void StartElement(uint32_t nameId, size_t depth) {
    // Bounds the recursion of ReadElement, since this runs before the element's children are read.
    Require(depth <= MaxDepth);
    Target.StartElement(ReadName(nameId));
  }

  void ReadText(size_t size) {
    if (const std::u16string text = ReadUtf8(size); !text.empty())
      Target.Text(text);
  }

  xml_reader_interface& Target;

private:
  std::string_view Rest;
  std::map<uint32_t, std::string_view> Names;
};

/// Version 1: attributes and texts are counted.
class xml_reader_binary_old final : public xml_reader_core {
public:
  using xml_reader_core::xml_reader_core;

private:
  bool ReadElement(size_t depth) override {
    StartElement(ReadVarint(), depth);
    for (unsigned left = ReadByte(); left > 0; --left) {
      const std::string_view name = ReadName(ReadVarint());
      Target.Attribute(name, ReadUtf8(ReadVarint()));
    }

    // Texts surround the children, so there is one more of them: a count of 3 means text, element,
    // text, element, text. Zero is thus malformed.
    const uint32_t textCount = ReadVarint();
    Require(textCount != 0);
    ReadText(ReadVarint());
    for (uint32_t i = 1; i < textCount; ++i) {
      ReadElement(depth + 1);
      ReadText(ReadVarint());
    }
    Target.EndElement();
    return true;
  }
};

/// Version 2: attributes and children end with a terminator.
class xml_reader_binary_new final : public xml_reader_core {
public:
  using xml_reader_core::xml_reader_core;

private:
  static constexpr uint32_t Terminator = 0;

  bool ReadElement(size_t depth) override {
    const uint32_t nameId = ReadVarint();
    if (nameId == Terminator)
      return false;
    StartElement(nameId, depth);
    for (uint32_t id = ReadVarint(); id != Terminator; id = ReadVarint())
      ReadAttribute(ReadName(id));
    // An item precedes the first child and follows each one. The recursive call reads the next
    // child or, on a 0 in place of its name, ends the loop.
    do
      ReadItem();
    while (ReadElement(depth + 1));
    Target.EndElement();
    return true;
  }

  void ReadAttribute(std::string_view name) {
    const uint32_t textLength = ReadVarint();
    SAFE_ASSERT((textLength & 1) == 0);
    Target.Attribute(name, ReadUtf8(textLength / 2));
  }

  void ReadItem() {
    const uint32_t header = ReadVarint();
    // The lowest bit tells text from raw bytes, the rest is the length: 6 is three bytes of text,
    // 7 three raw bytes.
    if (header % 2 == 0)
      ReadText(header / 2);
    else
      Target.RawItem(ReadBytes(header / 2));
  }
};

}  // namespace

bool ReadBinaryDocument(std::string_view body, xml_reader_interface& target) {
  constexpr size_t VersionSize = 2;
  if (body.size() < VersionSize)
    return false;
  const std::string_view root = body.substr(VersionSize);
  switch (body.front()) {
    case 1:
      return xml_reader_binary_old(root, target).Parse();
    case 2:
      return xml_reader_binary_new(root, target).Parse();
    default:
      return false;
  }
}

}  // namespace Xml
