#include "files/file/unix/twin_spool.h"

#include <filesystem>
#include <random>
#include <set>
#include <vector>

#include <gmock/gmock.h>

#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"

namespace FileSystem {
namespace {

using Record = TwinSpool::Record;

TEST(TwinSpool, TellsEveryTwinWhereItComesAgainInHowEverManySlicesItReadsThem) {
  const Testing::TemporaryFolder runtime;
  const Testing::ScopedVariable folder("XDG_RUNTIME_DIR", runtime.Path());
  // Records that count up in one word, as ids do, and random ones, as fingerprints are; so many
  // that the first reading takes them in one, two and four slices; twins near and far from their
  // first copies, in the file and in memory, and a record that comes three times.
  std::mt19937_64 random(11);
  for (const std::size_t count : {1000u, 140000u, 400000u}) {
    SCOPED_TRACE(count);
    std::vector<Record> arriving;
    for (std::size_t number = 0; number < count; ++number) {
      arriving.push_back(number % 2 == 0 ? Record{number, 0x4A11} : Record{random(), random()});
      if (number % 997 == 5)
        arriving.push_back(arriving[arriving.size() / 3]);
      if (number % 1499 == 7)
        arriving.push_back(arriving.back());
    }
    arriving.push_back(arriving.front());

    TwinSpool spool(4096);
    for (const Record& record : arriving)
      spool.Push(record);
    ASSERT_EQ(spool.Size(), arriving.size());
    spool.Close();

    std::set<Record> seen;
    std::size_t twins = 0;
    for (const Record& expected : arriving) {
      const auto read = spool.Next();
      ASSERT_TRUE(read);
      ASSERT_EQ(read->Value, expected);
      ASSERT_EQ(read->Twin, !seen.insert(expected).second);
      twins += read->Twin;
    }
    EXPECT_FALSE(spool.Next());
    EXPECT_GT(twins, count / 1000);
  }
  EXPECT_TRUE(std::filesystem::is_empty(runtime.Path()));
}

}  // namespace
}  // namespace FileSystem
