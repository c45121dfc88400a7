#pragma once

#include <cstdint>

#include "base/common/guid.h"
#include "framework/options/trivial_option.h"
#include "framework/utils/size.h"
#include "framework/utils/volume_variant.h"

// Options of numbers, GUIDs, sizes and volumes. A converter refuses a text as Code::InvalidValue,
// with the parser's reason nested; both quote the text as `shown` shows it, never as typed.

namespace CommandLine {

/// See Utils::ConvertToNumber.
std::uint32_t ConvertOptionValueToDWord(std::u16string_view text,
                                        const Common::ShownOnAsking& shown);
std::uint64_t ConvertOptionValueToQWord(std::u16string_view text,
                                        const Common::ShownOnAsking& shown);
/// Refuses nothing: a malformed text is the all-zero GUID.
Common::Guid ConvertOptionValueToGuid(std::u16string_view text);
/// See Utils::ToGuid.
Common::Guid ConvertOptionValueToStrictGuid(std::u16string_view text,
                                            const Common::ShownOnAsking& shown);
Utils::Size ConvertOptionValueToSize(std::u16string_view text, const Common::ShownOnAsking& shown);
VolumeVariant ConvertOptionValueToVolumeVariant(std::u16string_view text,
                                                const Common::ShownOnAsking& shown);
/// A disk as the listings show it (ReadDiskNumber): "1", "01" or "Disk 1". Refuses any other text.
std::uint32_t ConvertOptionValueToDiskNumber(std::u16string_view text,
                                             const Common::ShownOnAsking& shown);
/// A disk where a pattern of the disk manager may stand: one that the listings show is its number
/// as written ("Disk 01" is "01"); any other text is the pattern as typed, but a number written
/// otherwise ("+1", "Disk 0x1") is refused.
Common::TypedText ConvertOptionValueToDiskPattern(std::u16string_view text,
                                                  const Common::ShownOnAsking& shown);
/// A volume where a pattern may stand: as typed, but refused as MakeVolumeVariant refuses it
/// ("Dyn+1", "1-0x1").
Common::TypedText ConvertOptionValueToVolumePattern(std::u16string_view text,
                                                    const Common::ShownOnAsking& shown);

using DWordOption = ValueOption<std::uint32_t, ConvertOptionValueToDWord>;
using QWordOption = ValueOption<std::uint64_t, ConvertOptionValueToQWord>;
using GuidOption = ValueOption<Common::Guid, ConvertOptionValueToGuid>;
/// For a command that would otherwise act on the all-zero GUID after a typing error.
using StrictGuidOption = ValueOption<Common::Guid, ConvertOptionValueToStrictGuid>;
using SizeOption = ValueOption<Utils::Size, ConvertOptionValueToSize>;
using SizeMeasureUnitOption = ValueOption<Utils::SizeMeasureUnit, Utils::StringToSizeMeasureUnit>;

using DWordListOption = ListOption<std::uint32_t, ConvertOptionValueToDWord>;
/// The disk options of every command that names a machine's or a backup's disks by number.
using DiskOption = ValueOption<std::uint32_t, ConvertOptionValueToDiskNumber>;
using DiskListOption = ListOption<std::uint32_t, ConvertOptionValueToDiskNumber>;
/// The disks and volumes of the commands that take the disk manager's patterns beside them.
using DiskPatternListOption = ListOption<Common::TypedText, ConvertOptionValueToDiskPattern>;
using VolumePatternListOption = ListOption<Common::TypedText, ConvertOptionValueToVolumePattern>;
using GuidListOption = ListOption<Common::Guid, ConvertOptionValueToGuid>;
/// Each value must be a whole GUID, as StrictGuidOption takes it; an empty value is refused too.
using StrictGuidListOption = ListOption<Common::Guid, ConvertOptionValueToStrictGuid>;
using SizeListOption = ListOption<Utils::Size, ConvertOptionValueToSize>;
using VolumeListOption = ListOption<VolumeVariant, ConvertOptionValueToVolumeVariant>;

/// A list of so many texts, each with a meaning of its own: "--rewrites=NUMBER,POOL_GUID". Any
/// other number of them is refused, naming the option, rather than read in the wrong places.
class FixedListOption : public TrivialOption<std::vector<Common::TypedText>> {
public:
  FixedListOption(std::string_view name, std::size_t count) : TrivialOption(name), Count(count) {}

  /// Its value `index` as every text shows it, which a message quotes.
  Common::ShownValue ShownAt(std::size_t index) const {
    return ShowMember(index, Value().at(index).Typed());
  }
  /// Its value `index` as typed, for the request, beside what the line shows of it.
  Common::TypedValue TypedAt(std::size_t index) const {
    return {Value().at(index), ShownAt(index)};
  }

private:
  ValueShape GetShape() const override { return ValueShape::Places; }
  std::vector<Common::TypedText> Read(const CommandOption& option) const override;

  const std::size_t Count;
};

}  // namespace CommandLine
