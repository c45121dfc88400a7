#pragma once

#include "data/por/name.h"

// The traits in which a unit keeps the structure of the object that it was made from.

namespace Por::TraitName {

/// These three hold the name of the structural element, such as "vector" or "shared_ptr".
inline constexpr Name IsContainer = "IsContainer";
inline constexpr Name IsReference = "IsReference";
inline constexpr Name IsOptional = "IsOptional";

/// Holds the class id.
inline constexpr Name IsPolymorph = "IsPolymorph";
/// Marks the composite in whose property "value" an optional keeps another optional.
inline constexpr Name IsRecursive = "IsRecursive";

}  // namespace Por::TraitName
