#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/common/shown_value.h"

// Sizes of volumes, zones and archive parts. Failures are thrown as Common::Error.

namespace CommandLine::Utils {

enum class SizeMeasureUnit : std::uint32_t { Sectors = 1, Bytes, Kilobytes, Megabytes, Gigabytes };

struct Size {
  std::uint64_t Count = 0;
  SizeMeasureUnit Unit = SizeMeasureUnit::Bytes;

  bool operator==(const Size&) const = default;
};

/// "s", "byte", "kb", "mb" or "gb", in any case.
SizeMeasureUnit StringToSizeMeasureUnit(std::u16string_view text);

/// Reads "1.5gb" and the like as bytes, "2048s" as sectors, and a bare number as megabytes. A
/// negative size, one beyond 64 bits and an unknown suffix are Code::InvalidSize, which quotes the
/// text as `shown` shows it.
Size StringToSize(std::u16string_view text, const Common::ShownOnAsking& shown);

/// A result beyond 64 bits is Code::InvalidArgument.
std::uint64_t SizeToBytes(Size size, std::uint64_t sectorSize);

/// "1.465 MB", or "3 sectors", of which a part counts as one.
std::u16string SizeToString(std::uint64_t bytes, SizeMeasureUnit unit, std::uint64_t sectorSize);
/// The same, appended to `out`, so that a table can keep its cells from row to row.
void AppendSizeText(std::u16string& out, std::uint64_t bytes, SizeMeasureUnit unit,
                    std::uint64_t sectorSize);

}  // namespace CommandLine::Utils
