#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Common {

/// An entry of the system's user database, without its password. The texts are native bytes.
struct UserRecord {
  std::uint32_t Uid = 0;
  std::uint32_t Gid = 0;
  std::string Name;
  std::string Gecos;
  std::string Home;
  std::string Shell;
};

/// Asks the database. Empty when there is no such user, or the database does not answer.
std::optional<UserRecord> LookupUser(std::uint32_t uid);

/// The same through a cache, which also remembers that a user is missing. Safe on any thread, and
/// while the process ends.
std::optional<UserRecord> GetUserInfo(std::uint32_t uid, bool refresh = false);

}  // namespace Common
