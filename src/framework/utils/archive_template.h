#pragma once

#include <string>
#include <string_view>

namespace CommandLine {

/// The text with each bracket of a template's variable written as the service expects it: the
/// user writes a variable as "[Machine Name]", and a backup sends it as "%Machine Name%".
std::u16string WithTemplateVariablesSent(std::u16string_view text);

}  // namespace CommandLine
