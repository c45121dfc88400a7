#include "files/file/unix/posix_dir.h"
#include "tests/files/file/dir_fixture.h"
#include "tests/support/file/chunk_stream.h"

using namespace std::string_literals;

namespace {

using Restoring = DirFixture;

constexpr int None = -1;
constexpr std::uint64_t Huge = std::uint64_t{1} << 63;

std::string Record(int type, int mode, const std::string& tail = "") {
  return Pack(20 + static_cast<int>(tail.size()), type, None, None, mode) + tail;
}

std::string WindowsHead(int id, std::uint64_t size, int nameSize = 0) {
  return Pack(id, 0, size, nameSize);
}

std::string SparseBlock(std::uint64_t offset, const std::string& data) {
  return WindowsHead(9, 8 + data.size()) + Pack(offset) + data;
}

TEST_F(Restoring, NoChunksMakeAnEmptyFile) {
  Folder.Write("f", "old");
  EXPECT_FALSE(Restore(*Dir, u"f", {}));
  EXPECT_EQ(Folder.Read("f"), "");
}

TEST_F(Restoring, IgnoresWhatDoesNotApply) {
  const std::string times = Pack(std::uint64_t{0}, std::uint64_t{5000});
  const Chunks file{{4, "ab"}, {3, "?"},     {99, "?"}, {4, "c"}, {5, times}, {6, Record(6, None)},
                    {8, "?"},  {10, Pack(1)}};
  EXPECT_FALSE(Restore(*Dir, u"f", file));
  EXPECT_EQ(Folder.Read("f"), "abc");
  EXPECT_EQ(Permissions("f"), 0644u);
  EXPECT_EQ(Stat("f").st_mtime, 5);

  EXPECT_FALSE(Restore(*Dir, u"timeless", file, nullptr, 0x2));
  EXPECT_NE(Stat("timeless").st_mtime, 5);

  Folder.Write("d/kept", "");
  EXPECT_FALSE(Restore(*Dir, u"d", {{1, Pack(0x10)}, {4, "?"}, {6, Record(128, 0700)}, {7, "?"}}));
  EXPECT_EQ(Permissions("d"), 0700u);
  EXPECT_TRUE(Exists("d/kept"));
}

TEST_F(Restoring, ADamagedStreamFailsAndLeavesNothing) {
  const struct {
    const char* What;
    Chunks Stream;
    Common::ErrorCode Cause;
  } cases[] = {
      {"unreadable medium", {{4, "half"}, {ReplayingSource::Unreadable, ""}}, 0x40001},
      {"foreign metadata first", {{3, ""}}, 0x4000E},
      {"short times", {{4, "x"}, {5, "12345678"}}, 0x40002},
      {"two types", {{4, "x"}, {6, Record(3, 0600)}}, 0x4000D},
      {"device without numbers", {{6, Record(1, 0600, "1234567")}}, 0x4000D},
      {"link without target", {{6, Record(5, 0777)}}, 0x4000D},
      {"link without terminator", {{6, Record(5, 0777, "\1\0a\0\0"s)}}, 0x4000D},
      {"record of 4 GiB", {{6, Pack(None, 0, 0, 0, 0)}}, 0x4000D},
      {"short attribute head", {{4, "x"}, {7, "123456"}}, 0x40002},
      {"huge attribute", {{4, "x"}, {7, Pack(short{7}, Huge) + "user.a\0"s}}, 0x4000D},
      {"unsupported attribute",
       {{4, "x"}, {7, Pack(short{7}, std::uint64_t{0}) + "what.a\0"s}},
       0x4000E},
      {"short Windows head", {{2, "123456789012"}}, 0x40002},
      {"short Windows data", {{2, WindowsHead(1, 5) + "1234"}}, 0x40002},
      {"sparse block without offset", {{2, WindowsHead(9, 7) + "1234567"}}, 0x4000D},
      {"overlapping blocks", {{2, SparseBlock(10, "ab") + SparseBlock(11, "c")}}, 0x4000D},
      {"negative size", {{2, WindowsHead(1, Huge)}}, 0x4000D},
      {"block beyond every file", {{2, SparseBlock(Huge - 1, "ab")}}, 0x4000D},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.What);
    const Common::Error error = Restore(*Dir, u"f", row.Stream);
    EXPECT_EQ(error.GetCode(), 0x4001Au);
    EXPECT_EQ(error.GetNested().GetCode(), row.Cause);
    EXPECT_FALSE(Exists("f"));
  }
}

TEST_F(Restoring, AWindowsStreamBecomesASparseFile) {
  const std::string stream = WindowsHead(3, 20000) + std::string(20000, '?') + WindowsHead(1, 4) +
                             "head" + WindowsHead(1, 3, 2) + "n\0alt"s +
                             SparseBlock(4096, std::string(20000, 'x')) + SparseBlock(1 << 20, "");
  RecordingCallback callback;
  ASSERT_FALSE(Restore(*Dir, u"f", {{2, stream}}, &callback));

  std::string expected(1 << 20, '\0');
  expected.replace(0, 4, "head").replace(4096, 20000, 20000, 'x');
  EXPECT_TRUE(Folder.Read("f") == expected);
  EXPECT_EQ(callback.Progress, (std::vector<std::uint64_t>{4, 16384, 3616}));
}

TEST_F(Restoring, CancelingRemovesThePartialFile) {
  const std::string content(40000, 'x');
  for (const Chunks& stream :
       {Chunks{{4, content}}, Chunks{{2, WindowsHead(1, 40000) + content}}}) {
    RecordingCallback callback;
    callback.CancelAfterBlocks = 1;
    EXPECT_EQ(Restore(*Dir, u"f", stream, &callback).GetNested().GetCode(), 0x4000Fu);
    EXPECT_EQ(callback.Progress.size(), 1u);
    EXPECT_FALSE(Exists("f"));
  }
}

TEST_F(Restoring, NeverWritesOutsideTheTarget) {
  Folder.Write("secret", "untouched");
  Dir->CreateDir(u"target");
  const auto target = Dir->OpenDir(u"target");
  ASSERT_FALSE(Restore(*target, u"up", {{6, Record(5, 0777, "\2\0.\0.\0\0\0"s)}}));
  target->CreateSymLink(u"link", u"../secret");
  target->CreateDeviceNode(u"fifo", entry_type::Fifo, 0600, 0, 0);

  for (const std::u16string& name : {FromNativeName(Folder / "secret"), u"../secret"s,
                                     u"a/../../secret"s, u"up/secret"s, u"link"s, u"fifo"s})
    EXPECT_TRUE(Restore(*target, name, {{4, "overwritten"}}));
  for (const auto* name : {u"..", u"up", u"up/.", u"up/new"})
    EXPECT_TRUE(Restore(*target, name, {{1, Pack(0x10)}}));

  EXPECT_EQ(Folder.Read("secret"), "untouched");
  EXPECT_FALSE(Exists("new"));
  EXPECT_TRUE(Exists("target/link"));

  target->CreateDir(u"a..");
  EXPECT_FALSE(Restore(*target, u"a../..b", {{4, "fine"}}));
  EXPECT_EQ(Folder.Read("target/a../..b"), "fine");
}

/// As any directory is to a user other than root.
struct DirWithFixedOwners : posix_dir {
  using posix_dir::posix_dir;

  void SetUnixOwner(std::u16string_view, std::uint32_t, std::uint32_t) override {
    SetError(FileSystem::MakeError(FileSystem::Code::AccessDenied));
  }
};

TEST_F(Restoring, AFileWithoutItsOwnerStaysOnlyIfTheCallbackSaysSo) {
  DirWithFixedOwners dir(Folder.Path());
  const Chunks stream{{4, "content"}, {6, Record(0, 04700)}};
  RecordingCallback callback;
  for (BackupCallback* asked : std::initializer_list<BackupCallback*>{nullptr, &callback}) {
    EXPECT_EQ(Restore(dir, u"f", stream, asked).GetNested().GetCode(), 0x40014u);
    EXPECT_FALSE(Exists("f"));
  }
  EXPECT_EQ(callback.Question.GetCode(), 0x40023u);
  EXPECT_EQ(callback.Question.GetNested().GetCode(), 0x40014u);
  EXPECT_EQ(callback.QuestionPath, FromNativeName(Folder / "f"));

  callback.Answer = SecurityAnswer::Ignore;
  EXPECT_FALSE(Restore(dir, u"f", stream, &callback));
  EXPECT_EQ(Folder.Read("f"), "content");
  EXPECT_EQ(Permissions("f"), 0700u);
}

}  // namespace
