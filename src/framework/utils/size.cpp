/*
 * Turns the text of a size into a count with a unit, that into bytes, and bytes back into text.
 * Reading keeps only two units: a size in sectors stays a count of sectors, as the sector size is
 * not known until SizeToBytes is given it, and any other is already in bytes. Writing takes the
 * unit to show from the caller, and counts sectors here but leaves the other units to SizeFormat.
 */
#include "framework/utils/size.h"

#include <optional>

#include "base/common/format.h"
#include "base/text_format/size_format.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/string_utils.h"
#include "messages/command_utils.h"

namespace CommandLine::Utils {
namespace {

using Common::Error;
using TextFormat::ParsedNumber;
using TextFormat::SizeFormat;
using TextFormat::SizeUnit;

constexpr std::pair<std::u16string_view, SizeMeasureUnit> UnitNames[] = {
    {u"s", SizeMeasureUnit::Sectors},
    {u"byte", SizeMeasureUnit::Bytes},
    {u"kb", SizeMeasureUnit::Kilobytes},
    {u"mb", SizeMeasureUnit::Megabytes},
    {u"gb", SizeMeasureUnit::Gigabytes}};

// 2^64 is a double exactly, while 2^64 - 1 would round up to it, so the limit is tested with '<'.
constexpr double FirstCountTooLarge = 0x1p64;

// Sectors have no fixed size and end in the throw, so callers deal with them first.
SizeUnit ToFormatUnit(SizeMeasureUnit unit) {
  switch (unit) {
    case SizeMeasureUnit::Bytes:
      return SizeUnit::Bytes;
    case SizeMeasureUnit::Kilobytes:
      return SizeUnit::KB;
    case SizeMeasureUnit::Megabytes:
      return SizeUnit::MB;
    case SizeMeasureUnit::Gigabytes:
      return SizeUnit::GB;
    default:
      throw Error(Code::InvalidArgument);
  }
}

// The range is tested before the cast, which is undefined for a double that does not fit; NaN
// fails the test too. A fraction is dropped: "1.5s" is 1 sector.
std::optional<Size> MakeSize(double count, SizeMeasureUnit unit) {
  if (count >= 0 && count < FirstCountTooLarge)
    return Size{static_cast<std::uint64_t>(count), unit};
  return std::nullopt;
}

std::optional<Size> ReadSize(std::u16string_view text) {
  const SizeFormat format;
  const std::optional<ParsedNumber> number = format.ParseInUnit(text, SizeUnit::Bytes);
  // This first reading serves to find where the number ends, and gives the value where the suffix
  // is absent, sectors or bytes.
  if (!number)
    return std::nullopt;

  const std::u16string suffix = ToLower(TrimLeadingAnyOf(text.substr(number->Length), u" "));
  if (suffix.empty())
    return MakeSize(number->Value * SizeFormat::GetUnitSize(SizeUnit::MB), SizeMeasureUnit::Bytes);
  if (suffix == u"s" || suffix == u"sector" || suffix == u"sectors")
    return MakeSize(number->Value, SizeMeasureUnit::Sectors);
  if (suffix == u"b" || suffix == u"byte")
    return MakeSize(number->Value, SizeMeasureUnit::Bytes);

  // For any other suffix the whole text is read again, number and unit together. Anything left
  // over after the unit refuses the text.
  const std::optional<ParsedNumber> bytes = format.Parse(text);
  if (!bytes || bytes->Length != text.size())
    return std::nullopt;
  return MakeSize(bytes->Value, SizeMeasureUnit::Bytes);
}

std::u16string ToSizeInSectorsString(std::uint64_t bytes, std::uint64_t sectorSize) {
  if (sectorSize == 0)
    throw Error(Code::InvalidArgument, Msg::SizeWithoutSector);
  // Rounds up without adding to `bytes` first, which could overflow: 1025 bytes in sectors of 512
  // are 2 + 1 = 3.
  const std::uint64_t sectors = bytes / sectorSize + (bytes % sectorSize != 0 ? 1 : 0);
  return Common::FormatLogNumber(sectors) + u' ' + Messages::GetText(Msg::SizeSectors);
}

}  // namespace

SizeMeasureUnit StringToSizeMeasureUnit(std::u16string_view text) {
  for (const auto& [name, unit] : UnitNames) {
    if (EqualsIgnoreCase(text, name))
      return unit;
  }
  throw Error(Code::InvalidArgument, Msg::MeasureUnitUnsupported);
}

Size StringToSize(std::u16string_view text, const Common::ShownOnAsking& shown) {
  if (const std::optional<Size> size = ReadSize(text))
    return *size;
  throw Error(Code::InvalidSize, Format(Msg::CannotParseSize, shown.Show()));
}

std::uint64_t SizeToBytes(Size size, std::uint64_t sectorSize) {
  const std::uint64_t unitSize =
      size.Unit == SizeMeasureUnit::Sectors
          ? sectorSize
          : static_cast<std::uint64_t>(SizeFormat::GetUnitSize(ToFormatUnit(size.Unit)));
  std::uint64_t bytes = 0;
  // The product can pass 64 bits even for a count that was read without error: 2^55 sectors of 512
  // bytes are 2^64.
  if (__builtin_mul_overflow(size.Count, unitSize, &bytes))
    throw Error(Code::InvalidArgument);
  return bytes;
}

std::u16string SizeToString(std::uint64_t bytes, SizeMeasureUnit unit, std::uint64_t sectorSize) {
  std::u16string text;
  AppendSizeText(text, bytes, unit, sectorSize);
  return text;
}

void AppendSizeText(std::u16string& out, std::uint64_t bytes, SizeMeasureUnit unit,
                    std::uint64_t sectorSize) {
  if (unit == SizeMeasureUnit::Sectors) {
    out += ToSizeInSectorsString(bytes, sectorSize);
    return;
  }
  // Tables call this for every row, and the format is costly to make.
  thread_local SizeFormat format;
  format.AppendInUnit(out, ToFormatUnit(unit), static_cast<double>(bytes));
}

}  // namespace CommandLine::Utils
