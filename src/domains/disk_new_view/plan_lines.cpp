/*
 * Splits one plan line at its blanks and picks out the words that name objects, keeping their
 * order and any repeats.
 */
#include "domains/disk_new_view/plan_lines.h"

#include <charconv>

namespace DiskManagement {

std::string_view ChangeNamedBy(std::string_view line) {
  return line.substr(0, line.find(' '));
}

std::vector<std::uint32_t> ObjectsNamedBy(std::string_view line) {
  // The change's name is no object, whatever it spells.
  line.remove_prefix(ChangeNamedBy(line).size());
  std::vector<std::uint32_t> objects;
  const auto take = [&](std::string_view word) {
    std::uint32_t id = 0;
    const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), id);
    // The whole word must be a number that fits 32 bits: "12a", "-1" and "4294967296" are passed
    // over without a fault.
    if (fault == std::errc() && end == word.data() + word.size() && !word.empty())
      objects.push_back(id);
  };
  while (!line.empty()) {
    const std::size_t gap = line.find(' ');
    std::string_view word = line.substr(0, gap);
    line = gap == line.npos ? std::string_view() : line.substr(gap + 1);
    // An equals sign is looked for before an arrow, so "12->15" gives 12 and 15, while "size=7"
    // gives nothing, its key not being listed.
    const std::size_t equals = word.find('=');
    if (equals != word.npos) {
      const std::string_view key = word.substr(0, equals);
      if (key == "target" || key == "source" || key == "result")
        take(word.substr(equals + 1));
    } else if (const std::size_t arrow = word.find("->"); arrow != word.npos) {
      take(word.substr(0, arrow));
      take(word.substr(arrow + 2));
    } else {
      take(word);
    }
  }
  return objects;
}

}  // namespace DiskManagement
