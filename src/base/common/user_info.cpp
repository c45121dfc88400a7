#include "base/common/user_info.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "base/common/immortal.h"

namespace Common {
namespace {

constexpr long DefaultBufferSize = 16384;
/// A buffer beyond this size is not doubled again.
constexpr long BufferLimit = 1 << 20;

long FirstBufferSize() {
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  return suggested < 1 || suggested > BufferLimit ? DefaultBufferSize : suggested;
}

UserRecord ToRecord(const passwd& entry) {
  const auto text = [](const char* field) { return field ? field : ""; };
  return {entry.pw_uid,         entry.pw_gid,       text(entry.pw_name),
          text(entry.pw_gecos), text(entry.pw_dir), text(entry.pw_shell)};
}

struct UserCache {
  std::mutex Mutex;
  std::map<std::uint32_t, std::optional<UserRecord>> Users;
};

}  // namespace

std::optional<UserRecord> LookupUser(std::uint32_t uid) {
  for (long size = FirstBufferSize();; size *= 2) {
    std::vector<char> buffer(size);
    passwd entry{};
    passwd* found = nullptr;
    const int failure = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
    if (found)
      return ToRecord(entry);
    if (failure != ERANGE || size > BufferLimit)
      return std::nullopt;
  }
}

std::optional<UserRecord> GetUserInfo(std::uint32_t uid, bool refresh) {
  static Immortal<UserCache> cache;
  const std::lock_guard lock(cache->Mutex);
  if (refresh || !cache->Users.contains(uid))
    cache->Users[uid] = LookupUser(uid);
  return cache->Users[uid];
}

}  // namespace Common
