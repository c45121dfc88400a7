#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The catalog format, little-endian: the total size and the marker 4114, a table of 32-bit slots,
// and NUL-terminated texts. A message's id is the offset of its slot, and the slot holds the
// distance from itself to the text, or 0 when there is none.

namespace Messages {

/// The English catalog, made by the message compiler.
extern const std::u16string_view BuiltInCatalog;

/// Where the text of `id` starts, unless its slot is unused or points outside the catalog.
std::optional<std::size_t> FindTextOffset(std::string_view catalog, std::uint32_t id);

/// A catalog read from a file. Nothing in it is trusted.
class Catalog {
public:
  /// Empty unless the header has the marker and the right size.
  static std::optional<Catalog> Parse(std::string_view bytes);

  /// Null when the catalog has no whole text for `id`.
  const char16_t* FindText(std::uint32_t id) const;
  const char* FindNarrowText(std::uint32_t id) const;

private:
  explicit Catalog(std::string_view bytes);

  std::optional<std::size_t> Locate(std::uint32_t id) const;

  std::string Bytes;
  /// The bytes as UTF-16 units from offset 0 and from offset 1: an 8-bit text of odd size leaves
  /// the texts behind it unaligned.
  std::array<std::u16string, 2> Units;
  std::size_t TableEnd;
};

}  // namespace Messages
