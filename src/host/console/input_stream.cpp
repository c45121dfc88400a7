#include "host/console/input_stream.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "base/common/format.h"
#include "files/file/native_name.h"
#include "host/error_codes.h"
#include "messages/host.h"

namespace Host {
namespace {

constexpr std::size_t ChunkSize = 4096;
/// What the buffer keeps of its room between lines.
constexpr std::size_t KeptRoom = 16 * ChunkSize;
/// A longer line is no command that a person or a script means, and reading on would take all the
/// memory there is, as with a device that never ends.
constexpr std::size_t MaxLineSize = std::size_t{4} << 20;

}  // namespace

bool InputStream::IsTerminal() const {
  return isatty(Descriptor);
}

std::optional<std::u16string> InputStream::ReadLine() {
  std::size_t end = Buffer.find('\n');
  for (std::size_t seen = Buffer.size(); end == Buffer.npos && ReadMore(); seen = Buffer.size()) {
    end = Buffer.find('\n', seen);
    if (std::min(end, Buffer.size()) > MaxLineSize) {
      Buffer.clear();
      throw Common::Error(Code::InputNotRead, Format(Msg::InputLineTooLong, MaxLineSize));
    }
  }
  if (Buffer.empty())
    return std::nullopt;

  std::string_view line = std::string_view(Buffer).substr(0, end);
  const std::size_t read = line.size() + 1;
  if (line.ends_with('\r'))
    line.remove_suffix(1);
  // Decoded like the program's arguments, so that any file can be named.
  std::u16string text = FromNativeName(line);
  Buffer.erase(0, read);
  // A long line leaves no room behind that the lines after it do not fill.
  if (Buffer.capacity() > KeptRoom && Buffer.size() < Buffer.capacity() / 2)
    Buffer.shrink_to_fit();
  return text;
}

void InputStream::DiscardTypeAhead() {
  Buffer.clear();
  tcflush(Descriptor, TCIFLUSH);
}

bool InputStream::ReadMore() {
  std::array<char, ChunkSize> chunk;
  for (;;) {
    const ssize_t count = read(Descriptor, chunk.data(), chunk.size());
    if (count >= 0) {
      Buffer.append(chunk.data(), count);
      return count > 0;
    }
    const int reason = errno;
    if (reason == EAGAIN) {
      pollfd input{.fd = Descriptor, .events = POLLIN};
      poll(&input, 1, -1);
    } else if (reason != EINTR) {
      throw Common::AddPosixError(Common::Error(Code::InputNotRead, Msg::InputNotRead), reason);
    }
  }
}

}  // namespace Host
