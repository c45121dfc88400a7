#include "host/views/console_table.h"

#include <utility>

#include "base/common/address_password.h"

namespace Host {

ConsoleTable::~ConsoleTable() {
  // A head without rows says that there are none, which a failed listing does not know.
  if (std::uncaught_exceptions() == ExceptionsAtStart)
    PrintHeadOnce();
  Screen.Flush();
}

void ConsoleTable::AddRow(const std::vector<std::u16string>& cells) {
  PrintHeadOnce();
  // A listing shows addresses as services hold them, with their passwords. This comes before the
  // format, which may wrap a cell across lines.
  Screen.PrintInPlace([&](std::string& out) {
    if (Format->AppendUnmaskedRow(cells, out))
      return;
    std::vector<std::u16string> shown;
    for (const std::u16string& cell : cells)
      shown.push_back(Common::MaskAddressPassword(cell));
    Format->AppendRow(shown, out);
  });
  Screen.CheckOutput().ThrowIfFailed();
}

void ConsoleTable::PrintHeadOnce() {
  if (!std::exchange(HeadPrinted, true))
    Screen.Print(Format->FormatHead());
}

}  // namespace Host
