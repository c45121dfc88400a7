#include "platform/host/views/console_table.h"

#include <algorithm>
#include <utility>

#include "core/common/address_password.h"

namespace Host {

ConsoleTable::~ConsoleTable() {
  // A head without rows says that there are none, which a failed listing does not know.
  if (std::uncaught_exceptions() == ExceptionsAtStart)
    PrintHeadOnce();
  Screen.Flush();
}

void ConsoleTable::AddRow(const std::vector<std::u16string>& cells) {
  PrintHeadOnce();
  // Services hold addresses with their passwords, and a listing shows them as they are held. This
  // comes before the format, which may wrap a cell across lines. A password ends at an '@'.
  const auto mayHoldPassword = [](const std::u16string& cell) {
    return cell.find(u'@') != cell.npos;
  };
  if (std::ranges::none_of(cells, mayHoldPassword)) {
    Screen.Print(Format->FormatRow(cells));
  } else {
    std::vector<std::u16string> shown;
    for (const std::u16string& cell : cells)
      shown.push_back(Common::MaskAddressPassword(cell));
    Screen.Print(Format->FormatRow(shown));
  }
  Screen.CheckOutput().ThrowIfFailed();
}

void ConsoleTable::PrintHeadOnce() {
  if (!std::exchange(HeadPrinted, true))
    Screen.Print(Format->FormatHead());
}

}  // namespace Host
