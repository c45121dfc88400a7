#pragma once

#include <string>

namespace Common {

/// An account on a machine, a share or a vault. Never trace one.
struct Credentials {
  std::u16string UserName;
  std::u16string Password;

  bool operator==(const Credentials&) const = default;
};

}  // namespace Common
