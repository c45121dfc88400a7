#pragma once

#include <cstdint>

#include "data/por/value_kind.h"

// The bytes that mark the events of a walking route (walking_route.h), for its writer and reader.

namespace Por::Util::Tag {

inline constexpr std::uint8_t Unit = 'U';
inline constexpr std::uint8_t End = 'E';
inline constexpr std::uint8_t Property = 'P';
inline constexpr std::uint8_t Trait = 'T';
inline constexpr std::uint8_t Array = 'A';
inline constexpr std::uint8_t Composite = 'C';
inline constexpr auto String = static_cast<std::uint8_t>(ValueKind::String);

}  // namespace Por::Util::Tag
