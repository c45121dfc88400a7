#include "domains/secure_zone/zone_size_text.h"

#include "base/common/number_text.h"

namespace DiskManagement {
namespace {

struct Unit {
  std::uint64_t Bytes;
  std::u16string_view Suffix;
};

/// The units of --hsz_size beyond sectors, whose size depends on the disk, largest first.
constexpr Unit Units[] = {{1024ull * 1024 * 1024, u"gb"}, {1024ull * 1024, u"mb"}, {1024, u"kb"}};
constexpr Unit Kilobyte = Units[2];

}  // namespace

std::u16string ZoneSizeText(std::uint64_t bytes, SizeRounding rounding) {
  std::u16string typed;
  for (const Unit& unit : Units) {
    if (bytes != 0 && bytes % unit.Bytes == 0) {
      typed = Common::ToDecimalText(bytes / unit.Bytes) + std::u16string(unit.Suffix);
      break;
    }
  }
  if (typed.empty()) {
    const std::uint64_t whole =
        bytes / Kilobyte.Bytes + (rounding == SizeRounding::Up && bytes % Kilobyte.Bytes != 0);
    typed = Common::ToDecimalText(whole) + std::u16string(Kilobyte.Suffix);
  }
  return typed + u" (" + Common::ToDecimalText(bytes) + u" bytes)";
}

}  // namespace DiskManagement
