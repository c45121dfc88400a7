#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/common/error.h"
#include "base/common/guid.h"
#include "base/common/shown_value.h"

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
  /// An alias as typed, for the request: a message quotes VolumeVariantToText instead.
  Common::TypedText Text = {};
  std::uint32_t DiskNumber = 0;
  std::uint32_t NumberOnDisk = 0;
  Common::Guid Guid = {};
  char16_t Letter = 0;
  std::uint32_t Number = 0;
  VolumeOptionType OptionType = VOLUME_OPTION_TYPE_NONE;
  /// An alias as the line shows it, where an option gave it; empty where it shows as typed.
  std::u16string ShownText = {};

  /// The same volume named: how it shows does not count.
  bool operator==(const VolumeVariant& other) const {
    return Text == other.Text && DiskNumber == other.DiskNumber &&
           NumberOnDisk == other.NumberOnDisk && Guid == other.Guid && Letter == other.Letter &&
           Number == other.Number && OptionType == other.OptionType;
  }
};

/// Throws Code::InvalidDiskNumber or Code::InvalidVolumeNumber for a number that does not fit,
/// and for one that IsNumberWrittenOtherwise where the listings write a number ("+1", "1-0x1",
/// "Dyn+1", "Unallocated- 1-1"): such a text names none of the volumes that they show.
/// Each refusal quotes the text as `shown` shows it.
VolumeVariant MakeVolumeVariant(std::u16string_view text, const Common::ShownOnAsking& shown);
/// The same for a text that was read so already, or whose refusal is not passed on: it quotes the
/// text as it is.
VolumeVariant MakeVolumeVariant(std::u16string_view text);

/// A disk as the listings show it, and so as a user types it back: its number in decimal digits
/// ("1", "01"), or "Disk <number>" as the first column of `list disks` shows it, the word in any
/// letter case. Null for any other text. Throws Code::InvalidDiskNumber for a number that does not
/// fit, for one that IsNumberWrittenOtherwise, with or without "Disk " ("+1", "Disk 0x1"), and for
/// the word and a number written with other blanks or none ("Disk1", " Disk 1", "Disk<TAB>1",
/// "Disk01"), and for the word alone ("Disk", "DISK", "Disk "), so that no command hands such a
/// text to the disk manager as a pattern.
/// Each refusal quotes the text as `shown` shows it.
std::optional<std::uint32_t> ReadDiskNumber(std::u16string_view text,
                                            const Common::ShownOnAsking& shown);
/// The same for a text that was read so already, or whose refusal is not passed on.
std::optional<std::uint32_t> ReadDiskNumber(std::u16string_view text);

/// Whether the text is a number, but not as the listings write one: with a sign, a blank at an
/// end, in hexadecimal, with a point or an exponent ("+1", "-0", "0x1", "1h", "1e0", " 1"). No
/// disk or volume is named so, and no pattern of the disk manager is meant so.
bool IsNumberWrittenOtherwise(std::u16string_view text);

/// For messages: an alias as the line shows it. "all" and unallocated space have no text form, and
/// give "unsupported".
std::u16string VolumeVariantToText(const VolumeVariant& volume);

Common::Error MakeInvalidVolumeNumberError(
    std::u16string_view text, Common::ErrorLocation where = Common::ErrorLocation::Here());
Common::Error MakeInvalidVolumeNumberError(
    const Common::ShownValue& shown, Common::ErrorLocation where = Common::ErrorLocation::Here());

}  // namespace CommandLine
