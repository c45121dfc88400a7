/*
 * Constants that name the sample's machine and the owner of its objects.
 */
#pragma once

namespace Sample {

inline constexpr char16_t MachineName[] = u"fileserver";
inline constexpr char16_t OwnerName[] = u"root";

}  // namespace Sample
