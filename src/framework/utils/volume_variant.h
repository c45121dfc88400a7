#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/common/error.h"
#include "base/common/guid.h"

namespace CommandLine {

enum VolumeOptionType : std::uint32_t {
  VOLUME_OPTION_TYPE_NONE,
  VOLUME_OPTION_TYPE_LETTER,       ///< "C", "c" or "C:": Letter, as typed
  VOLUME_OPTION_TYPE_NUMBER,       ///< "3": Number
  VOLUME_OPTION_TYPE_DISK_VOLUME,  ///< "1-2": DiskNumber, NumberOnDisk
  VOLUME_OPTION_TYPE_GUID,         ///< With or without braces: Guid
  VOLUME_OPTION_TYPE_ALIAS,        ///< Any other text: Text
  VOLUME_OPTION_TYPE_ALL,          ///< "all"
  VOLUME_OPTION_TYPE_UNALLOCATED,  ///< "unallocated-1-2": DiskNumber, NumberOnDisk
};

/// A volume as the user named it. OptionType tells which of the other fields count.
struct VolumeVariant {
  std::u16string Text = {};
  std::uint32_t DiskNumber = 0;
  std::uint32_t NumberOnDisk = 0;
  Common::Guid Guid = {};
  char16_t Letter = 0;
  std::uint32_t Number = 0;
  VolumeOptionType OptionType = VOLUME_OPTION_TYPE_NONE;

  bool operator==(const VolumeVariant&) const = default;
};

/// Throws Code::InvalidDiskNumber or Code::InvalidVolumeNumber for a number that does not fit.
VolumeVariant MakeVolumeVariant(std::u16string_view text);

/// For messages. "all" and unallocated space have no text form, and give "unsupported".
std::u16string VolumeVariantToText(const VolumeVariant& volume);

Common::Error MakeInvalidVolumeNumberError(
    std::u16string_view text, Common::ErrorLocation where = Common::ErrorLocation::Here());

}  // namespace CommandLine
