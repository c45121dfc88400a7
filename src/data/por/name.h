#pragma once

#include <cstdint>
#include <string_view>

// Names of properties and traits.

namespace Por {

/// The name of a property or trait: UTF-8, case-sensitive, ordered byte by byte. A name only
/// refers to its characters, so a constant costs nothing; a tree keeps its own copy of each.
using Name = std::string_view;

/// The data model's hash of a byte range. The hash of a name includes its terminating zero.
constexpr std::uint64_t HashName(std::string_view bytes) {
  constexpr std::uint64_t GoldenRatio = 0x9E3779B9;
  std::uint64_t hash = 0;
  for (const char byte : bytes)
    hash ^= (hash << 6) + (hash >> 2) + GoldenRatio + static_cast<unsigned char>(byte);
  return hash;
}

/// Traits that describe records and their fields.
namespace TraitName {
inline constexpr Name Is = "Is";    ///< The name of a record's type; one per type it derives from.
inline constexpr Name Nil = "Nil";  ///< The field is not set.
inline constexpr Name IsEmpty = "IsEmpty";       ///< Stands for an absent unit.
inline constexpr Name PointerMark = "ptr_mark";  ///< The value was serialized from a pointer.
inline constexpr Name IsNull = "is_null";        ///< The flag of a serialized optional.
inline constexpr Name IsInit = "is_init";        ///< The same, in the optional's other form.
inline constexpr Name Obscured = "Obscured";     ///< The value is a secret.
inline constexpr Name PrimaryKey = "PrimaryKey";
inline constexpr Name ForeignKey = "ForeignKey";
inline constexpr Name Searchable = "Searchable";  ///< "Like" looks into this array's elements.
inline constexpr Name Source = "Source";
inline constexpr Name Version = "Version";
}  // namespace TraitName

/// A map is stored as an array of composites with these two properties.
inline constexpr Name MapKeyName = "first";
inline constexpr Name MapValueName = "second";

}  // namespace Por
