// A size of the secure zone as a refusal names it: in a form that --hsz_size takes as it is written
// ("24064mb"), which a bare number would not be (it reads as megabytes), and in bytes.
#pragma once

#include <cstdint>
#include <string>

namespace DiskManagement {

/// Which way a size that no unit of the option holds whole is rounded to kilobytes: down for a
/// bound that the zone may not pass, up for one below which it may not go.
enum class SizeRounding { Down, Up };

/// "24064mb (25231884288 bytes)": in the largest of gb, mb and kb that holds the size whole, or
/// else in kilobytes rounded `rounding`.
std::u16string ZoneSizeText(std::uint64_t bytes, SizeRounding rounding);

}  // namespace DiskManagement
