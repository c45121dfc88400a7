// A stand-in for the managed machine service, for scripts/demo. It serves made-up data on a Unix
// socket until it gets SIGTERM.

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "core/common/error_text.h"
#include "core/common/text_conversion.h"
#include "tools/sample_service/sample_machine.h"

namespace {

constexpr int UsageStatus = 2;

void ServeUntilTerminated(const char* socketPath) {
  // Blocked before the first thread starts, so that the signal waits for us.
  sigset_t termination;
  sigemptyset(&termination);
  sigaddset(&termination, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &termination, nullptr);

  const Sample::Machine machine(socketPath);
  std::puts("The sample service stores nothing: its data is made up, and no file is copied.");
  std::fflush(stdout);

  int signal = 0;
  sigwait(&termination, &signal);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: sample_service <path of the socket>\n", stderr);
    return UsageStatus;
  }
  try {
    ServeUntilTerminated(argv[1]);
    return EXIT_SUCCESS;
  } catch (const Common::Error& error) {
    std::fprintf(stderr, "%s\n", Common::Utf16ToUtf8(Common::FormatErrorText(error)).c_str());
    return EXIT_FAILURE;
  }
}
