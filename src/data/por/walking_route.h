#pragma once

#include <memory>
#include <optional>
#include <span>

#include "data/por/unit.h"

// The binary form of a tree: the events of a depth-first walk, without header, version or checksum.
//
//   unit     = "U" value { "T" string unit } "E"
//   value    = "A" { unit } | "C" { "P" string unit } | kind payload
//   string   = 0x0D, then the payload of a String
//
// `kind` is one byte, the ValueKind from Nil to Error. Numbers are little-endian. A Blob, a String
// (UTF-16) and an Error (in its own byte form) are preceded by their 32-bit length in bytes.

namespace Por::Util {

/// A unit has a handful of traits, and each new one is compared with the others.
inline constexpr std::size_t MaxTraitsInRoute = 256;

/// Appends the unit's route to the blob.
void WriteUnitToBlob(const Unit& unit, Blob& blob);

/// Nothing for an empty blob. Throws Code::Corrupted, with the position but none of the bytes,
/// unless the blob is exactly one unit of at most MaxNestingDepth levels, none of which has more
/// than MaxTraitsInRoute traits.
std::optional<Unit> ReadUnitFromBlob(std::span<const std::uint8_t> blob);
/// The same, read over the unit that `unit` holds, keeping its memory where the shapes agree: so
/// a reader of many similar units allocates little after the first. After a throw, `unit` is
/// empty: what a failed read left is not a tree in order, and nothing reads over it.
void ReadUnitFromBlob(std::span<const std::uint8_t> blob, std::optional<Unit>& unit);

/// Reads units one after another, each over the one before, as the rows of a listing come. Rows
/// mostly have one shape: once a unit has been read, a next one whose bytes are those that the
/// writer would give for it with other values in its leaves (numbers, GUIDs, texts, blobs and
/// errors, each of its kind and in its place) is read by comparing the bytes between those values
/// and writing the values alone. Any other is read as ReadUnitFromBlob reads it, to the same unit
/// or the same error.
class UnitReader {
public:
  UnitReader();
  UnitReader(UnitReader&&) noexcept;
  UnitReader& operator=(UnitReader&&) noexcept;
  ~UnitReader();

  /// Null for an empty blob. The unit lasts until the next call; throws as ReadUnitFromBlob does.
  const Unit* Read(std::span<const std::uint8_t> blob);

private:
  struct Shape;

  /// Learns the shape of Last.
  void Learn();

  std::optional<Unit> Last;
  /// The shape of Last, with places in it; null while there is none worth keeping.
  std::unique_ptr<Shape> Learned;
  std::size_t Hits = 0;
  std::size_t Misses = 0;
};

}  // namespace Por::Util
