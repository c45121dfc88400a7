#pragma once

#include <exception>
#include <memory>

#include "host/console/console.h"
#include "host/views/table_format.h"

namespace Host {

/// Prints each row as it comes, and keeps none.
class ConsoleTable final : public CommandLine::TablePrinter {
public:
  ConsoleTable(Console& console, std::unique_ptr<TableFormat> format)
    : Screen(console), Format(std::move(format)) {}
  ~ConsoleTable() override;

  void AddRow(const std::vector<std::u16string>& cells) override;

private:
  void PrintHeadOnce();

  Console& Screen;
  const std::unique_ptr<TableFormat> Format;
  const int ExceptionsAtStart = std::uncaught_exceptions();
  bool HeadPrinted = false;
};

}  // namespace Host
