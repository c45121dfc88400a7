#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/common/guid.h"

namespace CommandLine {

/// The GUIDs that a filter asks for, each once: read once into their sixteen bytes, sorted once,
/// and then found for each row by a search among them, with no text made of any. Thousands of
/// them fit in one argument, and a listing held to them decides each of its rows here.
class GuidsAsked {
public:
  GuidsAsked() = default;
  /// Of twins, the first stays where it was given.
  explicit GuidsAsked(std::span<const Common::Guid> given);

  bool empty() const { return Given.empty(); }
  std::size_t size() const { return Given.size(); }

  /// Each once, in the order in which it was first given.
  std::span<const Common::Guid> InOrder() const { return Given; }

  /// Hands `take` each once, in ascending order: that of Guid's comparison, and so that of their
  /// texts as GuidToText writes them, and as the same in lower case would write them.
  template <class Take>
  void ForEachAscending(Take&& take) const {
    for (const Entry& entry : Sorted)
      take(Given[entry.Place]);
  }

  /// The place in InOrder of `guid`; nothing for one not asked.
  std::optional<std::size_t> Find(const Common::Guid& guid) const;

private:
  /// A GUID as two numbers that compare as the GUID does, and its place in Given.
  struct Entry {
    std::uint64_t High = 0;
    std::uint64_t Low = 0;
    std::uint32_t Place = 0;
  };

  static Entry EntryOf(const Common::Guid& guid, std::uint32_t place);

  std::vector<Common::Guid> Given;
  /// Ascending, each once.
  std::vector<Entry> Sorted;
};

}  // namespace CommandLine
