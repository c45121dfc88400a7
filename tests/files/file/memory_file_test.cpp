/*
 * Checks two files that live in memory: one that can be written and grows, and one that only reads
 * a given buffer. Both are driven through the same calls as a file on disk, including ReadToEnd,
 * which reads from the current position. The cases lie at the edges: gaps, positions outside the
 * content, the size limit and calls made while an error is held.
 */
#include "files/file/memory_file.h"

#include <gtest/gtest.h>

#include "files/file/buf_ifile.h"
#include "files/file/io_request.h"
#include "files/file/whole_file.h"

using namespace std::string_literals;

namespace {

TEST(MemoryFile, OverwritesExtendsAndFillsGapsWithZeros) {
  Common::MemoryFile file;
  file.Seek(2);
  file.WriteChecked("abc");
  // The content is five bytes long here, two zeros and "abc", so one before the end is 4. "XY"
  // then overwrites the "c" and adds a sixth byte.
  EXPECT_EQ(file.SeekEnd(-1), 4);
  file.WriteChecked("XY");
  EXPECT_EQ(file.GetBuffer(), "\0\0abXY"s);

  file.Truncate(3);
  // Growing again must give a zero, not the "b" that was cut off. The position stays at 6, beyond
  // the new end.
  file.Truncate(4);
  EXPECT_EQ(file.SeekCurrent(0), 6);
  EXPECT_EQ(file.Rewind(), 0);
  EXPECT_EQ(FileSystem::ReadToEnd(file), "\0\0a\0"s);
}

TEST(MemoryFile, TakesNothingOutsideItsLimit) {
  for (const std::int64_t position : {-1, 0x40000000}) {
    Common::MemoryFile file;
    file.Seek(position);
    // A plain Write tells of the failure only by its count of 0; WriteChecked turns the same
    // shortfall into an error.
    EXPECT_EQ(file.Write("x", 1), 0u);
    EXPECT_FALSE(file.Failed());
    file.WriteChecked("x");
    EXPECT_EQ(file.GetError().GetCode(), 0x40004u);
    EXPECT_EQ(file.GetError().GetText(), u"The disk is full.");
  }
}

TEST(MemoryFile, DoesNothingButSeekWhileItHoldsAnError) {
  Common::MemoryFile file;
  file.WriteChecked("abc");
  // One byte more than the limit allows, which leaves the error that the following calls meet.
  file.Truncate(0x40000001);

  char byte = 0;
  EXPECT_EQ(file.Seek(1), 1);
  EXPECT_EQ(file.Read(&byte, 1), 0u);
  file.WriteChecked("x");
  file.Truncate(0);
  file.LockExclusive(0, 1, true);
  EXPECT_EQ(file.TakeError().GetCode(), 0x40003u);
  // Reading starts at 1, where the Seek went in spite of the error, and "bc" shows that neither
  // the write nor the truncation took place.
  EXPECT_EQ(FileSystem::ReadToEnd(file), "bc");
}

TEST(BufferFile, ReadsWhatLiesAtThePosition) {
  buf_ifile file("abcde"s);
  const std::pair<int, std::string> cases[] = {{0, "abcde"}, {4, "e"}, {5, ""}, {9, ""}, {-1, ""}};
  for (const auto& [position, rest] : cases) {
    file.Seek(position);
    EXPECT_EQ(FileSystem::ReadToEnd(file), rest);
    EXPECT_EQ(file.SeekCurrent(0), position + std::ssize(rest));
  }
}

TEST(BufferFile, AnExactReadFailsAtTheEnd) {
  buf_ifile file("abc");
  char bytes[2];
  EXPECT_TRUE(Common::File::ReadExact(file, bytes, 2));
  // One byte is left of the three, too few for two.
  EXPECT_FALSE(Common::File::ReadExact(file, bytes, 2));
  EXPECT_EQ(file.TakeError().GetCode(), 0x40002u);
  EXPECT_TRUE(Common::File::ReadExact(file, bytes, 0));
}

TEST(BufferFile, SupportsNeitherLocksNorRequests) {
  buf_ifile file("abc");
  file.LockShared(0, 1, true);
  EXPECT_EQ(file.GetError().GetLocation().Function, "LockShared");
  EXPECT_EQ(file.TakeError().GetCode(), 0x4000Eu);

  FileSystem::SetAppendModeRequest request;
  EXPECT_EQ(request.Code, 0x494D4153u);
  file.IOCTL(request);
  EXPECT_EQ(file.TakeError().GetCode(), 0x4000Eu);
}

}  // namespace
