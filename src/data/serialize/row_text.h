#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

// A generated table holds thousands of names. Were each an address, the loader would have to fix
// each up at every start of the program, and write to the pages that hold them. A row therefore
// holds where its text lies from the row itself: the texts follow the rows, in the same constant.

namespace Serialization {

/// A text of a row: it begins `Distance` bytes after the row's first byte.
struct RowText {
  std::uint32_t Distance;
  std::uint32_t Size;

  std::string_view Of(const void* row) const {
    return {static_cast<const char*>(row) + Distance, Size};
  }
};

/// A member that keeps a row where it lies: a copy elsewhere would find no texts at its distances.
struct InPlace {
  constexpr InPlace() = default;
  InPlace(const InPlace&) = delete;
  InPlace& operator=(const InPlace&) = delete;
};

/// Rows, and after them the texts that they name. It passes for a span of the rows.
template <typename Row, std::size_t Count, std::size_t TextSize>
struct TableWithText {
  Row Rows[Count];
  /// With the terminating zero of the literal that fills it.
  char Text[TextSize];

  /// The text of `size` bytes at `at` in Text, for the row `index`.
  static constexpr RowText At(std::size_t index, std::size_t at, std::size_t size) {
    // The texts begin where the rows end: only the padding at the end is allowed.
    static_assert(sizeof(TableWithText) < sizeof(Rows) + TextSize + alignof(TableWithText));
    return {static_cast<std::uint32_t>((Count - index) * sizeof(Row) + at),
            static_cast<std::uint32_t>(size)};
  }

  constexpr operator std::span<const Row>() const {  // NOLINT(google-explicit-constructor)
    return Rows;
  }
};

}  // namespace Serialization
