#pragma once

#include <string_view>

// The texts of `DiskGroup::Scheme` and `Space::PsType`. A service may send others.

namespace DiskManagement::PartitionStyle {

inline constexpr std::u16string_view None = u"PS_NONE";
inline constexpr std::u16string_view Mbr = u"PS_MBR";
inline constexpr std::u16string_view Gpt = u"PS_GPT";
inline constexpr std::u16string_view Dynamic = u"PS_DYNAMIC";
inline constexpr std::u16string_view Ldm = u"PS_LDM";
inline constexpr std::u16string_view Lvm = u"PS_LVM";
inline constexpr std::u16string_view Md = u"PS_MD";
inline constexpr std::u16string_view Apfs = u"PS_APFS";
inline constexpr std::u16string_view Stratis = u"PS_STRATIS";

/// Whether a volume manager lays the spaces out, rather than a partition table.
constexpr bool IsDynamic(std::u16string_view style) {
  return style == Dynamic || style == Ldm || style == Lvm || style == Md || style == Apfs ||
         style == Stratis;
}

}  // namespace DiskManagement::PartitionStyle
