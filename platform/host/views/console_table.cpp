#include "platform/host/views/console_table.h"

#include <utility>

namespace Host {

ConsoleTable::~ConsoleTable() {
  // A head without rows says that there are none, which a failed listing does not know.
  if (std::uncaught_exceptions() == ExceptionsAtStart)
    PrintHeadOnce();
  Screen.Flush();
}

void ConsoleTable::AddRow(const std::vector<std::u16string>& cells) {
  PrintHeadOnce();
  Screen.Print(Format->FormatRow(cells));
  Screen.CheckOutput().ThrowIfFailed();
}

void ConsoleTable::PrintHeadOnce() {
  if (!std::exchange(HeadPrinted, true))
    Screen.Print(Format->FormatHead());
}

}  // namespace Host
