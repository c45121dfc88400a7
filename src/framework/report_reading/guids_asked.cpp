#include "framework/report_reading/guids_asked.h"

#include <algorithm>
#include <cstring>

namespace CommandLine {

GuidsAsked::Entry GuidsAsked::EntryOf(const Common::Guid& guid, std::uint32_t place) {
  // Data4 is compared byte by byte, the first most significant.
  std::uint64_t tail = 0;
  std::memcpy(&tail, guid.Data4.data(), sizeof tail);
  return {.High = std::uint64_t{guid.Data1} << 32 | std::uint64_t{guid.Data2} << 16 | guid.Data3,
          .Low = __builtin_bswap64(tail),
          .Place = place};
}

GuidsAsked::GuidsAsked(std::span<const Common::Guid> given) {
  std::vector<Entry> entries;
  entries.reserve(given.size());
  for (std::size_t place = 0; place < given.size(); ++place)
    entries.push_back(EntryOf(given[place], static_cast<std::uint32_t>(place)));
  // Twins side by side, the first given first of them.
  std::ranges::sort(entries, [](const Entry& one, const Entry& other) {
    if (one.High != other.High)
      return one.High < other.High;
    if (one.Low != other.Low)
      return one.Low < other.Low;
    return one.Place < other.Place;
  });
  const auto [end, _] = std::ranges::unique(entries, [](const Entry& one, const Entry& other) {
    return one.High == other.High && one.Low == other.Low;
  });
  entries.erase(end, entries.end());

  // The places that stay, and where each is once the twins have left.
  std::vector<std::uint32_t> placeOf(given.size(), 0);
  std::vector<bool> kept(given.size(), false);
  for (const Entry& entry : entries)
    kept[entry.Place] = true;
  Given.reserve(entries.size());
  for (std::size_t place = 0; place < given.size(); ++place) {
    if (!kept[place])
      continue;
    placeOf[place] = static_cast<std::uint32_t>(Given.size());
    Given.push_back(given[place]);
  }
  for (Entry& entry : entries)
    entry.Place = placeOf[entry.Place];
  Sorted = std::move(entries);
}

std::optional<std::size_t> GuidsAsked::Find(const Common::Guid& guid) const {
  const Entry key = EntryOf(guid, 0);
  const auto found =
      std::ranges::lower_bound(Sorted, key, [](const Entry& one, const Entry& other) {
        return one.High != other.High ? one.High < other.High : one.Low < other.Low;
      });
  if (found == Sorted.end() || found->High != key.High || found->Low != key.Low)
    return std::nullopt;
  return found->Place;
}

}  // namespace CommandLine
