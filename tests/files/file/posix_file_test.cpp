/*
 * Checks files opened through a directory object: writing and seeking, how system errors are
 * turned into the program's own, locks between processes, and the requests passed through IOCTL. A
 * file that holds an error ignores further writes until the error is taken, so several tests look
 * at the error after a whole row of calls. Locks are tried from a forked child that opens the file
 * for itself, as another program would.
 */
#include <cerrno>

#include "files/file/io_request.h"
#include "files/file/whole_file.h"
#include "tests/files/file/dir_fixture.h"

using namespace FileSystem;
using enum file_locking;

namespace {

using PosixFile = DirFixture;

TEST_F(PosixFile, WritesSeeksAndTruncates) {
  Folder.Write("f", "something older and longer");
  const auto file = Dir->Create(u"f", WholeFile);
  file->WriteChecked("abcdef");
  EXPECT_EQ(file->Seek(2), 2);
  EXPECT_EQ(file->GetSize(), 6u);
  file->WriteChecked("X");
  // At this point the file holds "abXdef"; cutting it to five bytes leaves "abXde", and three
  // before the end is 2, from where "Xde" is read.
  file->Truncate(5);
  file->Flush();
  EXPECT_EQ(file->SeekEnd(-3), 2);
  EXPECT_EQ(ReadToEnd(*file), "Xde");
  EXPECT_EQ(Folder.Read("f"), "abXde");

  // A negative position gives 0 and leaves an error, which is why the write after it does nothing.
  EXPECT_EQ(file->Seek(-1), 0);
  file->WriteChecked("ignored");
  EXPECT_EQ(file->TakeError().GetCode(), 0x40005u);
  EXPECT_EQ(Folder.Read("f"), "abXde");
}

TEST_F(PosixFile, AFailedOpeningTellsThePathAndTheSystemError) {
  EXPECT_EQ(Dir->OpenFile(u"missing", Ranges), nullptr);
  const Common::Error error = Dir->TakeError();
  EXPECT_EQ(error.GetCode(), 0x40011u);
  EXPECT_EQ(error.GetText(), u"The specified file does not exist.");
  EXPECT_EQ(error.GetNarrowProperty("path"), Folder / "missing");
  // The outer error says what failed and where; the nested one keeps the errno of the system.
  EXPECT_EQ(error.GetNested().GetNumberProperty("code"), unsigned{ENOENT});

  EXPECT_EQ(Dir->Create(u".", Ranges), nullptr);
  EXPECT_EQ(Dir->GetError().GetCode(), 0x4000Au);
  // The code for the kind of failure wraps the one for the failed opening, so a caller can see
  // both.
  EXPECT_EQ(Dir->GetError().GetNested().GetCode(), 0x40007u);
}

TEST(PosixError, FollowsErrno) {
  const struct {
    int Errno;
    // `Given` is the caller's code for when errno tells nothing more exact. EIO keeps it, for
    // example, while ENOSPC replaces it by 0x40004.
    Common::ErrorCode Given, Expected;
  } cases[] = {{EPERM, 0x40001, 0x40014},      {ETXTBSY, 0x40001, 0x40014},
               {EACCES, 0x40017, 0x40017},     {ENOMEM, 0x40001, 0x40006},
               {ENOMEDIUM, 0x40001, 0x4000B},  {EEXIST, 0x40001, 0x40013},
               {ENOSPC, 0x40001, 0x40004},     {EROFS, 0x40001, 0x4000C},
               {EOPNOTSUPP, 0x40001, 0x4000E}, {EIO, 0x40008, 0x40008}};
  for (const auto& row : cases) {
    // Set right before the call, since MakePosixError reads it and any library call in between
    // might change it.
    errno = row.Errno;
    EXPECT_EQ(MakePosixError(row.Given).GetCode(), row.Expected) << row.Errno;
  }
}

TEST_F(PosixFile, AFullDeviceGivesAShortWriteThatTheCheckedWriteReports) {
  // An absolute path leaves the test's folder aside. On Linux each write to this device fails with
  // ENOSPC.
  const auto file = Dir->OpenFileForWrite(u"/dev/full", Ranges);
  ASSERT_TRUE(file) << Dir->GetError();
  EXPECT_EQ(file->Write("abc", 3), 0u);
  // The plain Write reports a full disk by its count alone, so a caller that needs all bytes
  // written has to compare the count or use WriteChecked.
  EXPECT_FALSE(file->Failed());
  file->WriteChecked("abc");
  EXPECT_EQ(file->GetError().GetCode(), 0x40004u);
}

TEST_F(PosixFile, AWholeFileLockKeepsOtherProcessesFromReadingAndEmptyingIt) {
  const auto file = Dir->Create(u"f", WholeFile);
  file->WriteChecked("precious");
  // For POSIX record locks a length of 0 means up to the end of the file. Passed on as it is, this
  // call would give up the lock taken on opening, which must hold until the file is closed.
  file->Unlock(0, 0);

  EXPECT_TRUE(HoldsInChildProcess([&] {
    return !Dir->OpenFile(u"f", WholeFile) && !Dir->Create(u"f", WholeFile) &&
           Dir->GetError().GetCode() == 0x40014 && Dir->GetError().GetNested().GetCode() == 0x40017;
  }));
  // Create has to get the lock before it empties the file; the other way round, the refused
  // attempt would already have destroyed the content.
  EXPECT_EQ(Folder.Read("f"), "precious");
}

TEST_F(PosixFile, RangeLocksConflictOnlyWhereTheyOverlap) {
  const auto file = Dir->Create(u"f", Ranges);
  const auto othersCanShare = [&](std::uint64_t start) {
    return HoldsInChildProcess([&] {
      const auto other = Dir->OpenFile(u"f", Ranges);
      other->LockShared(start, 1, false);
      return !other->Failed();
    });
  };
  // Covers the bytes 0 and 1, so a lock at 1 conflicts and one at 2 doesn't. Byte 5 is only
  // shared, and another process may share it too.
  file->LockExclusive(0, 2, true);
  file->LockShared(5, 1, true);
  EXPECT_FALSE(othersCanShare(1));
  EXPECT_TRUE(othersCanShare(2));
  EXPECT_TRUE(othersCanShare(5));
  file->Unlock(0, 2);
  EXPECT_TRUE(othersCanShare(1));
}

TEST_F(PosixFile, AppendsAndTakesTimesOnRequest) {
  Folder.Write("f", "old");
  const auto file = Dir->OpenFileForWrite(u"f", WholeFile);
  SetAppendModeRequest append;
  // Opening for writing leaves the content and starts at its beginning; without this mode "new"
  // would overwrite "old".
  file->IOCTL(append);
  file->WriteChecked("new");
  SetFileTimesRequest times;
  // Times are milliseconds since 1970, and an earlier one comes as an unsigned value that has
  // wrapped round. The system wants nanoseconds that aren't negative, so -1250 becomes -2 seconds
  // plus 750,000,000 nanoseconds.
  times.Times = {.Modification = static_cast<std::uint64_t>(-1250), .Access = 2'000'000};
  file->IOCTL(times);

  EXPECT_FALSE(file->Failed());
  EXPECT_EQ(Stat("f").st_atim.tv_sec, 2000);
  EXPECT_EQ(Stat("f").st_mtim.tv_sec, -2);
  EXPECT_EQ(Stat("f").st_mtim.tv_nsec, 750'000'000);
  EXPECT_EQ(Folder.Read("f"), "oldnew");
}

TEST_F(PosixFile, TellsWhatKindOfEntryItIs) {
  Folder.Write("f", "");
  const std::pair<std::u16string, entry_type> cases[] = {
      {u"f", entry_type::Regular},
      {u"/dev/null", entry_type::CharacterDevice},
      {u".", entry_type::Directory}};
  for (const auto& [path, type] : cases) {
    const auto file = Dir->OpenFile(path, Ranges);
    ASSERT_TRUE(file) << Dir->GetError();
    GetEntryTypeRequest request;
    file->IOCTL(request);
    EXPECT_FALSE(file->Failed());
    EXPECT_EQ(request.Type, type);
  }
}

TEST_F(PosixFile, PunchesAHoleAndFindsIt) {
  constexpr std::size_t Block = 65536;
  Folder.Write("f", std::string(2 * Block, 'x'));
  const auto file = Dir->OpenFileReadWrite(u"f", WholeFile);
  DeallocateRequest hole;
  // The hole is the second of the two blocks; the first stays as it is for comparison.
  hole.Offset = hole.Length = Block;
  file->IOCTL(hole);
  if (file->GetError().GetCode() == Code::NotSupported)
    GTEST_SKIP() << "The file system cannot punch holes.";
  // The hole reads as zeros and the file keeps its length.
  EXPECT_TRUE(ReadToEnd(*file) == std::string(Block, 'x') + std::string(Block, '\0'));

  // A file system may put off choosing a place on the disk until data is flushed, and the mapping
  // below needs that place.
  file->Flush();
  GetSectorRequest data, gap;
  file->Seek(0);
  file->IOCTL(data);
  // One sector of 512 bytes into the hole, so one sector fewer is left in its block than at the
  // start of the file.
  file->Seek(Block + 512);
  file->IOCTL(gap);
  if (file->Failed())
    GTEST_SKIP() << "Mapping blocks needs root and a file system on a disk.";
  EXPECT_NE(data.Sector, GetSectorRequest::Hole);
  EXPECT_EQ(gap.Sector, GetSectorRequest::Hole);
  EXPECT_EQ(gap.SectorsLeftInBlock, data.SectorsLeftInBlock - 1);
}

}  // namespace
