#include "tests/cli/support/pipe_reader.h"

#include <chrono>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/patience.h"

namespace Testing {

PipeReader::PipeReader(const std::string& path) {
  if (mkfifo(path.c_str(), 0600) != 0)
    throw std::runtime_error("cannot make the FIFO " + path);
  // Open without a writer yet. The pipe tells of its end only once a writer has come and gone.
  Pipe = Common::Descriptor(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!Pipe)
    throw std::runtime_error("cannot open the FIFO " + path);
  Reader = std::thread([this] { Read(); });
}

PipeReader::~PipeReader() {
  if (Reader.joinable())
    Reader.join();
}

std::string PipeReader::Finish() {
  if (Reader.joinable())
    Reader.join();
  return Received;
}

void PipeReader::Read() {
  // A writer that stays silent for so long has hung; one that writes slowly has not.
  auto deadline = std::chrono::steady_clock::now() + Patience;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{.fd = Pipe.Get(), .events = POLLIN, .revents = 0};
    if (poll(&ready, 1, 100) <= 0)
      continue;
    char block[65536];
    const ssize_t count = read(Pipe.Get(), block, sizeof block);
    if (count == 0)
      return;
    if (count > 0) {
      Received.append(block, static_cast<std::size_t>(count));
      deadline = std::chrono::steady_clock::now() + Patience;
    }
  }
}

}  // namespace Testing
