#include "migration/id_queue.h"

#include <filesystem>
#include <random>
#include <set>

#include <gmock/gmock.h>

#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"

namespace CommandLine {
namespace {

Common::Guid Numbered(std::uint32_t number) {
  return {.Data1 = number, .Data2 = 0x4A11};
}

TEST(IdQueue, GivesEachIdOnceWhereItFirstCameAndKeepsTheRestInAFileWithoutName) {
  const Testing::TemporaryFolder runtime;
  const Testing::ScopedVariable folder("XDG_RUNTIME_DIR", runtime.Path());
  // Ids beyond what is kept in memory, in an order of their own, with twins both near and far
  // from where each first came: in the file and in memory, and across the two.
  constexpr std::uint32_t Count = 3 * IdQueue::MemoryBound + 123;
  std::vector<std::uint32_t> numbers(Count);
  for (std::uint32_t at = 0; at < Count; ++at)
    numbers[at] = at;
  std::ranges::shuffle(numbers, std::mt19937(7));
  std::vector<Common::Guid> arriving;
  for (const std::uint32_t number : numbers) {
    arriving.push_back(Numbered(number));
    if (number % 997 == 0)
      arriving.push_back(Numbered(number));
    if (number % 1499 == 0)
      arriving.push_back(Numbered(numbers.front()));
  }
  arriving.push_back(Numbered(numbers.back()));

  IdQueue queue;
  for (const Common::Guid& id : arriving)
    queue.Push(id);
  queue.Close();
  EXPECT_TRUE(std::filesystem::is_empty(runtime.Path()));

  std::vector<Common::Guid> taken;
  std::vector<std::size_t> pages;
  for (std::list<Common::Guid> page; !(page = queue.Take(100)).empty();) {
    pages.push_back(page.size());
    taken.insert(taken.end(), page.begin(), page.end());
  }
  std::vector<Common::Guid> expected;
  for (const std::uint32_t number : numbers)
    expected.push_back(Numbered(number));
  EXPECT_EQ(taken, expected);
  EXPECT_EQ(pages.size(), (Count + 99) / 100);
  EXPECT_EQ(pages.back(), Count % 100);
  EXPECT_THAT(queue.Take(100), testing::IsEmpty());
}

}  // namespace
}  // namespace CommandLine
