#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

// The virtualization platforms by the keywords that backups and servers name them with, and the
// machine type that a platform's machines are made as. The order of each table is observable: the
// first entry that matches wins.

namespace CommandLine {

struct CodeName {
  std::uint32_t Code;
  std::u16string_view Name;
};

/// The platform that a machine type describes when no keyword fits.
inline constexpr std::uint32_t UnknownPlatform = 10;
/// The machine type of a platform that no known type fits.
inline constexpr std::uint16_t UnknownVmType = 23;

inline constexpr CodeName VirtualizationPlatformNames[] = {
    {1, u"vmww"},      {2, u"vmwgsx"},         {3, u"vmwesx"},     {4, u"vmwvs"},  {6, u"msvs"},
    {7, u"msvpc"},     {8, u"mshyperv"},       {9, u"parallelsw"}, {13, u"xen"},   {17, u"kvm"},
    {18, u"rhev"},     {19, u"oracle"},        {20, u"pcs"},       {22, u"azure"}, {21, u"amazon"},
    {23, u"hci"},      {24, u"kvmsrv"},        {25, u"scale"},     {26, u"ovirt"}, {27, u"veil"},
    {28, u"gce"},      {29, u"nutanix"},       {30, u"proxmox"},   {15, u"vbox"},  {31, u"ionos"},
    {32, u"morpheus"}, {UnknownPlatform, u""},
};

/// Platform to machine type. Platform 2 has none; 13, 19 and 21 share one.
inline constexpr std::pair<std::uint32_t, std::uint16_t> PlatformCodeMap[] = {
    {1, 0},   {3, 1},
    {4, 2},   {6, 4},
    {7, 3},   {8, 5},
    {9, 6},   {13, 7},
    {19, 7},  {21, 7},
    {17, 8},  {24, 13},
    {18, 9},  {20, 10},
    {22, 11}, {23, 12},
    {25, 14}, {26, 15},
    {27, 16}, {28, 17},
    {29, 18}, {30, 19},
    {15, 20}, {31, 21},
    {32, 22}, {UnknownPlatform, UnknownVmType},
};

/// The platform of a keyword, compared exactly: "VMWESX" is no keyword. UnknownPlatform for any
/// other text.
constexpr std::uint32_t VirtualizationPlatformFromName(std::u16string_view name) {
  for (const CodeName& entry : VirtualizationPlatformNames) {
    if (entry.Name == name)
      return entry.Code;
  }
  return UnknownPlatform;
}

/// UnknownVmType for a platform without a type.
constexpr std::uint16_t VmTypeFromPlatform(std::uint32_t platform) {
  for (const auto& [code, type] : PlatformCodeMap) {
    if (code == platform)
      return type;
  }
  return UnknownVmType;
}

/// The machine type of a platform keyword, such as 1 for "vmwesx"; UnknownVmType for a text that
/// is no keyword, and for "vmwgsx".
constexpr std::uint16_t VmTypeFromPlatformName(std::u16string_view name) {
  return VmTypeFromPlatform(VirtualizationPlatformFromName(name));
}

}  // namespace CommandLine
