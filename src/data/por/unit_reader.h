#pragma once

#include <memory>
#include <optional>
#include <span>

#include "data/por/unit.h"

namespace Por::Util {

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
