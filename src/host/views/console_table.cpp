#include "host/views/console_table.h"

#include <utility>

#include "base/common/address_password.h"

namespace Host {

ConsoleTable::~ConsoleTable() {
  // A head without rows says that there are none, which a failed listing does not know; nor does
  // one whose rows were held and never shown.
  if (std::uncaught_exceptions() == ExceptionsAtStart && !Kept)
    PrintHeadOnce();
  Screen.Flush();
}

void ConsoleTable::AddRow(const std::vector<std::u16string>& cells) {
  if (Kept) {
    Kept->AppendInPlace([&](std::string& out) { AppendRow(cells, out); });
    return;
  }
  PrintHeadOnce();
  Screen.PrintInPlace([&](std::string& out) { AppendRow(cells, out); });
  Screen.CheckOutput().ThrowIfFailed();
}

void ConsoleTable::End() {
  if (!Kept)
    return;
  PrintHeadOnce();
  // The rows that wait in a file go from there to the output, with no copy of them made here.
  Kept->TakeAll(
      [&](int file, std::uint64_t size) {
        const bool printed = Screen.PrintFile(file, size);
        Screen.CheckOutput().ThrowIfFailed();
        return printed;
      },
      [&](std::string_view rows) {
        Screen.PrintInPlace([&](std::string& out) { out += rows; });
        Screen.CheckOutput().ThrowIfFailed();
      });
  // What comes after is printed as it comes.
  Kept.reset();
}

void ConsoleTable::AppendRow(const std::vector<std::u16string>& cells, std::string& out) const {
  // A listing shows its rows as they are, names with an '@' too; only an address that a service
  // holds with its password (a vault's "sftp://al:pw@nas") shows it as '*', and a cell, which a
  // service answered and may echo what the line gave it in, as the line shows an answer
  // (ShownLine::ShowAnswered). This comes before the format, which may wrap a cell across lines.
  const bool keepsBack = Line.KeepsBackAny();
  if (!keepsBack && Format->AppendUnmaskedRow(cells, out))
    return;
  std::vector<std::u16string> shown;
  shown.reserve(cells.size());
  for (const std::u16string& cell : cells) {
    std::u16string masked = Common::MaskUrlPassword(cell);
    shown.push_back(keepsBack ? Line.ShowAnswered(masked) : std::move(masked));
  }
  Format->AppendRow(shown, out);
}

void ConsoleTable::PrintHeadOnce() {
  if (!std::exchange(HeadPrinted, true))
    Screen.Print(Format->FormatHead());
}

}  // namespace Host
