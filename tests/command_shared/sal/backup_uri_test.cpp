#include "command_shared/sal/backup_uri.h"

#include "tests/support/errors.h"

namespace CommandLine {
namespace {

TEST(BackupUri, HasAnIdOnlyWithFourComponents) {
  const std::pair<std::u16string_view, std::u16string_view> cases[] = {
      {u"arl:/l/m/a/B1", u"B1"},
      {u"/srv/#1#arl:/l/m/a/B1?x=y", u"B1"},
      {u"arl:/l/m/a/B1#", u"B1"},
      {u"arl:/l/m/a/B1#other", u"B1"},
      {u"#arl:/l/m/a/B1", u""},
      {u"/srv#ARL:/l/m/a/B1", u""},
      {u"/srv#arl:/l/m/a", u""},
      {u"/srv#arl:/l/m/a/B1/more", u""},
      {u"", u""},
  };
  for (const auto& [uri, id] : cases)
    EXPECT_EQ(GetBackupLocatorComponent(uri), id) << Common::Utf16ToUtf8(uri);
}

TEST(BackupUri, NamesItsLocation) {
  EXPECT_EQ(ParseArchiveLocationUri(u"arl:/L1/A1"), "L1");
  EXPECT_EQ(ParseArchiveLocationUri(u"X arl:/L1"), "L1");
  EXPECT_EQ(ParseArchiveLocationUri(u"arl:/"), "");
  EXPECT_EQ(ParseArchiveLocationUri(u"arl:"), std::nullopt);
}

}  // namespace
}  // namespace CommandLine
