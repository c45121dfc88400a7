#include "files/file/unix/posix_time.h"

#include <chrono>

namespace FileSystem {
namespace {

constexpr std::uint64_t MillisecondsPerSecond = 1000;
constexpr std::uint64_t NanosecondsPerMillisecond = 1'000'000;

timespec ToTimespec(std::uint64_t time) {
  const std::chrono::milliseconds total(static_cast<std::int64_t>(time));
  const auto seconds = std::chrono::floor<std::chrono::seconds>(total);
  return {seconds.count(), std::chrono::nanoseconds(total - seconds).count()};
}

}  // namespace

std::uint64_t ToMilliseconds(const timespec& time) {
  return time.tv_sec * MillisecondsPerSecond + time.tv_nsec / NanosecondsPerMillisecond;
}

std::array<timespec, 2> ToTimespecs(const FileTimes& times) {
  return {ToTimespec(times.Access), ToTimespec(times.Modification)};
}

}  // namespace FileSystem
