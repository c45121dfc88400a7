#include "host/console/output_stream.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <string>
#include <thread>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include "tests/support/file_size_limit.h"
#include "tests/support/temporary_folder.h"

namespace Host {
namespace {

/// What is written of a file: its first bytes, before those that are not asked for.
const std::string Body = [] {
  std::string body;
  for (int line = 0; body.size() < 300'000; ++line)
    body += "row " + std::to_string(line) + "\tcell\n";
  return body;
}();
constexpr std::string_view Beyond = "not asked for\n";
const std::string Held = "held back\n";

/// A file of the body and more, as a spool leaves it: open, and read to its end.
class Source {
public:
  Source() : File(open(Folder.Write("spool", Body + std::string(Beyond)).c_str(), O_RDONLY)) {
    EXPECT_EQ(lseek(File, 0, SEEK_END), static_cast<off_t>(Body.size() + Beyond.size()));
  }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  ~Source() { close(File); }

  /// Writes what is held back and then the body from the file, as the descriptor takes them;
  /// gives back whether the file was written so, and the errno of the stream's failure.
  std::pair<bool, int> WriteTo(int descriptor, std::string_view held = Held,
                               std::uint64_t size = Body.size()) const {
    OutputStream stream(descriptor);
    stream.Write(held);
    const bool written = stream.WriteFile(File, size);
    stream.Flush();
    return {written, stream.GetFailure()};
  }

private:
  const Testing::TemporaryFolder Folder;
  const int File;
};

TEST(OutputFromAFile, GoesAfterWhatIsHeldBackWithNoCopyOrIsLeftToTheCaller) {
  const Source source;
  const Testing::TemporaryFolder folder;
  // Written without a copy wherever the system can.
  const std::string plain = folder / "plain";
  const int file = open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  EXPECT_EQ(source.WriteTo(file), std::pair(true, 0));
  close(file);
  EXPECT_EQ(folder.Read("plain"), Held + Body);

  // A file opened to append cannot be written so: what was held back goes, and nothing else.
  const int appended = open(plain.c_str(), O_WRONLY | O_APPEND);
  EXPECT_EQ(source.WriteTo(appended), std::pair(false, 0));
  close(appended);
  EXPECT_EQ(folder.Read("plain"), Held + Body + Held);

  // A failure is the stream's, as for any write, whether it comes before the file or in it; and
  // a device may take no file so.
  const int full = open("/dev/full", O_WRONLY);
  EXPECT_EQ(source.WriteTo(full), std::pair(true, ENOSPC));
  EXPECT_EQ(source.WriteTo(full, ""), std::pair(false, 0));
  close(full);
  {
    const Testing::FileSizeLimit limit(1000);
    const int limited = open(plain.c_str(), O_WRONLY | O_TRUNC);
    EXPECT_EQ(source.WriteTo(limited, ""), std::pair(true, EFBIG));
    close(limited);
  }
  EXPECT_EQ(folder.Read("plain"), Body.substr(0, 1000));

  // A file that holds less than it was said to is a short output, not a whole one.
  const int whole = open(plain.c_str(), O_WRONLY | O_TRUNC);
  const std::uint64_t beyondItsEnd = Body.size() + Beyond.size() + 1;
  EXPECT_EQ(source.WriteTo(whole, Held, beyondItsEnd), std::pair(true, EIO));
  close(whole);
  EXPECT_EQ(folder.Read("plain"), Held + Body + std::string(Beyond));
}

TEST(OutputFromAFile, WaitsForRoomInAPipeMadeNonBlockingAndEndsAtItsClosing) {
  const Source source;
  // Far more than the pipe holds, read slowly by another program, as it were.
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
  std::string read;
  std::thread reader([&] {
    char piece[4096];
    for (;;) {
      const ssize_t count = ::read(ends[0], piece, sizeof piece);
      if (count == 0)
        return;
      if (count > 0)
        read.append(piece, static_cast<std::size_t>(count));
      else
        usleep(100);
    }
  });
  EXPECT_EQ(source.WriteTo(ends[1]), std::pair(true, 0));
  close(ends[1]);
  reader.join();
  close(ends[0]);
  EXPECT_EQ(read, Held + Body);

  // A reader that has gone: the signal is the console's business, and here ignored.
  const auto handler = std::signal(SIGPIPE, SIG_IGN);
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  EXPECT_EQ(source.WriteTo(ends[1], ""), std::pair(true, EPIPE));
  close(ends[1]);
  std::signal(SIGPIPE, handler);
}

}  // namespace
}  // namespace Host
