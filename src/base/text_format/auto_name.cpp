/*
 * Joins a fixed prefix, the caller's text and a decimal number: "tab" and 7 give "AUTO_tab|7".
 */
#include "base/text_format/auto_name.h"

namespace TextFormat {
namespace {

constexpr const char* AutoNamePrefix = "AUTO_";
constexpr const char* AutoNameSeparator = "|";

}  // namespace

std::string AppendNumber(std::string_view text, std::uint64_t number) {
  return AutoNamePrefix + std::string(text) + AutoNameSeparator + std::to_string(number);
}

}  // namespace TextFormat
