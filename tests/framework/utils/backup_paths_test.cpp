#include "framework/utils/backup_paths.h"

#include <gtest/gtest.h>

namespace CommandLine {
namespace {

struct PathPair {
  std::u16string_view Asked;
  std::u16string_view Answered;
  bool Same;
};

TEST(BackupPaths, AreComparedAsTheFileSystemOfTheBackupReadsThem) {
  const PathPair pairs[] = {
      // Letter case counts where "/" alone separates, and "\" is a letter of a name.
      {u"/home/alice/report.odt", u"/home/alice/report.odt", true},
      {u"/home/alice", u"/home/alice/", true},
      {u"/home//alice", u"/home/alice", true},
      {u"/", u"//", true},
      {u"/home/alice", u"/home/Alice", false},
      {u"/home/alice", u"\\home\\alice", false},
      {u"/home/alice", u"/home/bob", false},
      {u"/home/alice/documents/report.odt", u"/home/alice/documents", false},
      {u"/home/alice", u"home/alice", false},
      {u"/home/alice", u"/home/alice/.", false},
      // A drive or a share folds letter case, beyond ASCII too, and takes "\" for "/".
      {u"C:/Users/Alice", u"c:\\users\\alice\\", true},
      {u"c:\\Users\\ÉMILE", u"C:/USERS/émile", true},
      {u"\\\\nas\\Share", u"//NAS/share", true},
      {u"\\\\nas\\share", u"\\nas\\share", false},
      {u"C:\\Users\\Alice", u"D:\\Users\\Alice", false},
      {u"C:\\Users\\Alice", u"C:\\Users\\Alicia", false},
      // Whether the letter case folds is read from what was asked, not from the answer.
      {u"/Users/Alice", u"\\\\Users\\alice", false},
  };
  for (const auto& [asked, answered, same] : pairs) {
    EXPECT_EQ(Utils::IsSameBackupPath(asked, answered), same)
        << std::string(asked.begin(), asked.end()) << " ~ "
        << std::string(answered.begin(), answered.end());
  }
}

}  // namespace
}  // namespace CommandLine
