// Constants of the two stored forms of a document, shared by their readers and writers.
#pragma once

#include <cstddef>
#include <string_view>

namespace Xml {

/// A name of the text form begins with an ASCII letter, '_' or ':', and goes on with those, digits,
/// '-' and '.'.
constexpr bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}
constexpr bool IsNamePart(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view LineEnd = "\r\n";

/// How much is read from a file, or collected for one, at a time.
inline constexpr size_t ChunkSize = size_t{32} * 1024;

/// The first bytes of a document in the binary form.
inline constexpr std::string_view BinaryMagic = "BXML";

/// A varint has seven bits in each byte, lowest first; the eighth says that more follow.
inline constexpr unsigned VarintGroupBits = 7;
inline constexpr unsigned VarintContinues = 0x80;

/// The deepest nesting of elements, the root included, that a document may have in either form.
inline constexpr size_t MaxDepth = 1024;

/// The longest name of the binary form. One byte can repeat a name there, so without a limit a
/// small document could stand for a tree of any size.
inline constexpr size_t MaxBinaryNameSize = 1024;

}  // namespace Xml
