#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The names by which the listings show the spaces of disks, and by which the commands take them
// back: what `list disks` and `list content` print in their first column is what the disk and
// volume lookup (disk_volume_lookup.h) reads, so that the name shown is the name taken. Which
// space has which number is the one numbering's to say (space_numbering.h); these only write it.
//
// - "<disk>-<n>": a volume of a basic disk, n its number (or, with places, its place among the
//   volumes of that disk, from 1, by where they start; free spaces are not counted);
// - "Unallocated-<disk>-<k>": the k-th free space of a basic disk, from 1, by where they start;
// - "Dyn<n>": the n-th space of the dynamic groups, from 1, counted over all of them in order,
//   free spaces too;
// - "Unallocated-Dyn<k>": the k-th free space of the dynamic groups, from 1; "Unallocated-Dyn"
//   is the first.

namespace CommandLine {

inline constexpr std::u16string_view DynamicAliasPrefix = u"Dyn";
inline constexpr std::u16string_view UnallocatedDynamicAlias = u"Unallocated-Dyn";

std::u16string BasicVolumeName(std::uint64_t diskNumber, std::uint64_t number);
std::u16string BasicFreeSpaceName(std::uint64_t diskNumber, std::uint32_t index);
std::u16string DynamicVolumeName(std::uint32_t place);
std::u16string DynamicFreeSpaceName(std::uint32_t index);

}  // namespace CommandLine
