#pragma once

#include <string>

namespace CommandLine::Utils {

/// A name that the user did not choose: "AUTO_vault1|1".
inline std::string MakeAutoName(const std::string& text, unsigned number) {
  return "AUTO_" + text + '|' + std::to_string(number);
}

}  // namespace CommandLine::Utils
