#pragma once

#include <span>
#include <string>

namespace Host {

/// Writes '*' over the secrets in the program's own arguments, where the process list shows them
/// to every user of the machine: over what `shown`, one text for each argument, has in place of
/// the argument's own characters. So "--password=pw" becomes "--password=**", and the option
/// names stay as they were typed.
void OverwriteSecrets(std::span<char* const> arguments, std::span<const std::u16string> shown);

}  // namespace Host
