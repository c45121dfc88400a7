#pragma once

#include <string>

#include "base/text_format/auto_name.h"

namespace CommandLine::Utils {

/// A name that the user did not choose: "AUTO_vault1|1".
inline std::string MakeAutoName(const std::string& text, unsigned number) {
  return TextFormat::AppendNumber(text, number);
}

}  // namespace CommandLine::Utils
