/*
 * Checks that the archive type on a backup line decides the slicing in the route and, unless a
 * backup type is given, the backup method as well.
 */
#include "commands/backup/common/backup_options.h"

#include <gtest/gtest.h>

#include "tests/support/command_line/given_options.h"

namespace CommandLine {
namespace {

TEST(BackupOptions, AnAlwaysIncrementalArchiveHasItsSlicingAndYieldsToAGivenType) {
  // The last two rows have the same slicing, but naming differential changes the method from 1 to
  // 2.
  const std::tuple<std::string, bool, std::uint32_t> cases[] = {
      {"--arc_type=standard", false, 0},
      {"--arc_type=always_incremental", true, 1},
      {"--arc_type=always_incremental --backuptype=differential", true, 2}};
  for (const auto& [line, sliced, method] : cases) {
    Testing::GivenOptions given("--loc=/vault --arc=daily " + line);
    const BackupOptions options(given);

    // The slicing may be null, so it is tested before its trait is read.
    const Por::SharedUnit slicing = options.BuildRoute().ArchiveSlicing;
    EXPECT_EQ(slicing && slicing->HasTraitWithValue("Is", u"Staging::AlwaysIncrementalSlicing"),
              sliced)
        << line;
    EXPECT_EQ(options.GetBackupMethod(), method) << line;
  }
}

}  // namespace
}  // namespace CommandLine
