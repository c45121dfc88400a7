/*
 * Shrinks the span past the bytes each call delivered, so only a tail left unfilled by a failure
 * reaches the weak fallback.
 */
#include "base/common/random.h"

#include <cerrno>
#include <chrono>
#include <random>

#include <sys/random.h>

#include "base/common/safe_assert.h"

namespace Common {

void GetRandomBytes(std::span<std::byte> buffer) {
  while (!buffer.empty()) {
    const ssize_t count = getrandom(buffer.data(), buffer.size(), 0);
    // EINTR means a signal came first, so the loop asks again.
    if (count < 0 && errno != EINTR)
      break;
    if (count > 0)
      buffer = buffer.subspan(count);
  }
  if (buffer.empty())
    return;

  SAFE_ASSERT(!"Can't read from random device");
  thread_local std::minstd_rand weak(std::chrono::system_clock::now().time_since_epoch().count());
  for (std::byte& byte : buffer)
    byte = static_cast<std::byte>(weak());
}

}  // namespace Common
