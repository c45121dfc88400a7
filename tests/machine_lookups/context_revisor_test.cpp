#include "machine_lookups/context_revisor.h"

#include <gtest/gtest.h>

namespace CommandLine {
namespace {

using DiskManagement::Context;
using Types = std::optional<std::set<std::u16string>>;

/// The file system that the context has after the two revisions of a recovery, ext3 then FAT32.
std::optional<std::u16string> Revise(const Types& possible, std::optional<std::u16string> before) {
  Context context{.FileSystemType = std::move(before)};
  ContextRevisor::SetIfListed(possible, u"FS_EXT3FS", context);
  ContextRevisor::SetIfListed(possible, u"FS_FAT32", context);
  return context.FileSystemType;
}

TEST(ContextRevisor, SetsOnlyAFileSystemThatIsListedExactly) {
  struct Case {
    Types Possible;
    std::optional<std::u16string> Before;
    std::optional<std::u16string> After;
  };
  const Case cases[] = {
      {Types{{u"FS_EXT3FS", u"FS_FAT32"}}, std::nullopt, u"FS_FAT32"},
      {Types{{u"FS_EXT3FS", u"FS_NTFS"}}, u"FS_NTFS", u"FS_EXT3FS"},
      {Types{{u"fs_fat32", u"FS_FAT3", u"FS_FAT32X", u"FS_EXT3"}}, std::nullopt, std::nullopt},
      {Types{{u"fs_fat32"}}, u"FS_NTFS", u"FS_NTFS"},
      {Types{std::set<std::u16string>{}}, u"FS_NTFS", u"FS_NTFS"},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& each : cases)
    EXPECT_EQ(Revise(each.Possible, each.Before), each.After);

  Context context;
  ContextRevisor::SetIfListed(Types{{u""}}, u"", context);
  EXPECT_EQ(context.FileSystemType, u"");
  ContextRevisor::SetIfListed(Types{{u"FS_FAT32"}}, u"", context = {});
  EXPECT_EQ(context.FileSystemType, std::nullopt);
}

}  // namespace
}  // namespace CommandLine
