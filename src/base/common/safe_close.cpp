/*
 * Passes on the result of close, unless EBADF shows that the descriptor was not open; "break" is
 * looked for first, so it wins over "abort".
 */
#include "base/common/safe_close.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace Common {
namespace {

int CatchDoubleClose(int result) {
  if (result == 0 || errno != EBADF)
    return result;
  const char* mode = std::getenv("HALVANE_SAFE_CLOSE");
  if (mode && std::strstr(mode, "break"))
    std::raise(SIGTRAP);
  else if (!mode || std::strstr(mode, "abort"))
    std::abort();
  return result;
}

}  // namespace

int SafeClose(int descriptor) {
  return CatchDoubleClose(close(descriptor));
}

}  // namespace Common
