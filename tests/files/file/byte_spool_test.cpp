#include "files/file/unix/byte_spool.h"

#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <unistd.h>

#include "base/common/error_text.h"
#include "base/common/text_conversion.h"
#include "files/file/file_error.h"
#include "tests/support/errors.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"

namespace FileSystem {
namespace {

std::string Taken(ByteSpool& spool) {
  std::string bytes;
  spool.TakeAll([&](std::string_view piece) {
    EXPECT_LE(piece.size(), ByteSpool::PieceBound);
    bytes += piece;
  });
  return bytes;
}

/// Lines of a few lengths, so that the bound falls within one.
std::string Lines(std::size_t count) {
  std::string lines;
  for (std::size_t number = 0; number < count; ++number)
    lines += "row " + std::to_string(number) + std::string(number % 17, '.') + '\n';
  return lines;
}

TEST(ByteSpool, GivesBackEveryByteInOrderAndKeepsTheRestBeyondItsBoundInAFileWithoutName) {
  const Testing::TemporaryFolder runtime;
  const Testing::ScopedVariable folder("XDG_RUNTIME_DIR", runtime.Path());
  ByteSpool spool;
  spool.Append("a few");
  spool.Append(" bytes\n");
  EXPECT_FALSE(spool.HasFile());
  EXPECT_EQ(Taken(spool), "a few bytes\n");

  // A piece larger than the whole bound, among many beyond it.
  const std::string before = Lines(60000);
  const std::string wide(ByteSpool::MemoryBound + 3, 'w');
  const std::string after = Lines(30000);
  for (const std::string* each : {&before, &wide, &after}) {
    for (std::size_t at = 0; at < each->size(); at += 4096)
      spool.Append(std::string_view(*each).substr(at, 4096));
  }
  EXPECT_TRUE(spool.HasFile());
  EXPECT_TRUE(std::filesystem::is_empty(runtime.Path()));
  EXPECT_EQ(Taken(spool), before + wide + after);
  EXPECT_FALSE(spool.HasFile());
  EXPECT_EQ(Taken(spool), "");
}

TEST(ByteSpool, OffersWhatItsFileHoldsWholeAndHandsItOverInPiecesWhereThatIsDeclined) {
  const Testing::TemporaryFolder runtime;
  const Testing::ScopedVariable folder("XDG_RUNTIME_DIR", runtime.Path());
  const std::string lines = Lines(100000);
  for (const bool sent : {true, false}) {
    ByteSpool spool;
    for (std::size_t at = 0; at < lines.size(); at += 100) {
      spool.AppendInPlace(
          [&](std::string& out) { out += std::string_view(lines).substr(at, 100); });
    }
    std::string bytes;
    std::size_t offers = 0;
    spool.TakeAll(
        [&](int descriptor, std::uint64_t size) {
          ++offers;
          // What was appended up to some place, read from the start whatever the file's own
          // position; the rest is still in memory.
          std::string file(size, '\0');
          EXPECT_EQ(pread(descriptor, file.data(), size, 0), static_cast<ssize_t>(size));
          EXPECT_TRUE(lines.starts_with(file));
          EXPECT_LT(lines.size() - size, ByteSpool::MemoryBound);
          if (sent)
            bytes += file;
          return sent;
        },
        [&](std::string_view piece) {
          EXPECT_LE(piece.size(), ByteSpool::PieceBound);
          bytes += piece;
        });
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(bytes, lines);
  }
}

TEST(ByteSpool, FailsNamingTheFolderWhereItCannotKeepTheRest) {
  const Testing::ScopedVariable folder("XDG_RUNTIME_DIR", "/nonexistent/runtime");
  ByteSpool spool;
  try {
    spool.Append(Lines(100000));
    ADD_FAILURE() << "The bytes were kept.";
  } catch (const Common::Error& failure) {
    // The folder that is not there.
    EXPECT_EQ(failure.GetCode(), Code::NotFound);
    EXPECT_THAT(Common::Utf16ToUtf8(Common::FormatErrorText(failure, {})),
                testing::HasSubstr("/nonexistent/runtime"));
  }
}

TEST(ByteSpool, FailsAtTheNextAppendOrAtTheEndWhereItsFileTakesNoMore) {
  const Testing::TemporaryFolder runtime;
  const Testing::ScopedVariable folder("XDG_RUNTIME_DIR", runtime.Path());
  const Testing::FileSizeLimit limit(1000);
  // Once more than the memory holds has come, and then to the end.
  for (const std::size_t count : {100000, 10000}) {
    ByteSpool spool;
    const std::string lines = Lines(count);
    try {
      for (std::size_t at = 0; at < lines.size(); at += 4096)
        spool.Append(std::string_view(lines).substr(at, 4096));
      Taken(spool);
      ADD_FAILURE() << "The bytes were kept.";
    } catch (const Common::Error& failure) {
      EXPECT_EQ(failure.GetCode(), Code::WriteFailed);
      EXPECT_THAT(Common::Utf16ToUtf8(Common::FormatErrorText(failure, {})),
                  testing::HasSubstr(runtime.Path()));
    }
  }
}

// Bytes that go to the file are written while the spool fills on; once settled, a failure of that
// write is known, though nothing more is appended.
TEST(ByteSpool, SettlesWithTheFailureOfTheWriteInFlight) {
  const Testing::TemporaryFolder runtime;
  const Testing::ScopedVariable folder("XDG_RUNTIME_DIR", runtime.Path());
  ByteSpool kept;
  kept.Append(Lines(10000));
  EXPECT_TRUE(kept.HasFile());
  kept.Settle();
  const Testing::FileSizeLimit limit(1000);
  ByteSpool unkept;
  unkept.Append(Lines(10000));
  EXPECT_ERROR(Code::WriteFailed, unkept.Settle());
}

}  // namespace
}  // namespace FileSystem
