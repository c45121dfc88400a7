#pragma once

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

}  // namespace Por::Util
