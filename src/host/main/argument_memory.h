#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace Host {

/// The memory of the program's own arguments, where the process list shows them to every user of
/// the machine. Its texts can be written over with what is shown of them, secrets masked.
class ArgumentMemory {
public:
  /// `program` is the program's name, `arguments` those after it, as the system laid them out;
  /// they must outlive this.
  ArgumentMemory(char* program, std::span<char* const> arguments);

  /// Writes each argument as `shown`, one text for each, shows it, where that differs from what
  /// was typed; an argument without a text stays as it was typed. A secret shows as one '*',
  /// whatever its length ("--password=*"): where the arguments lie one after the other, as the
  /// system lays them out, they are written again as one line, which the process list then shows
  /// up to its end, so that nothing after it tells how much was taken out. A text is never longer
  /// than what was typed: one that would be has '*' over what differs. Texts as typed, after
  /// others, are written back.
  void Show(std::span<const std::u16string> shown);

private:
  /// The NUL after the program's name, as it was laid out.
  char* ProgramEnd = nullptr;
  std::span<char* const> Arguments;
  /// The arguments as they were typed.
  std::vector<std::string> Typed;
  /// Where the memory of all of them ends, if they lie one after the other from the program's
  /// name on.
  char* End = nullptr;
  /// Whether the memory shows other texts than those typed, which a later Show may give back.
  bool WrittenOver = false;
};

}  // namespace Host
