#pragma once

#include <span>
#include <string>
#include <vector>

#include "framework/host_api/view_factory.h"

namespace Host {

/// How a table looks. Each result is a number of whole lines.
class TableFormat {
public:
  virtual ~TableFormat() = default;

  virtual std::u16string FormatHead() const = 0;
  virtual std::u16string FormatRow(std::span<const std::u16string> cells) const = 0;
  /// Appends the row to `out` as the console writes FormatRow's text: printable UTF-8.
  virtual void AppendRow(std::span<const std::u16string> cells, std::string& out) const;
  /// The same, if no cell holds an '@', with which the password of an address ends, and returns
  /// whether it did; else `out` stays as it was.
  virtual bool AppendUnmaskedRow(std::span<const std::u16string> cells, std::string& out) const;
};

/// For scripts: no head, one line a row, and a tab between each two cells. A cell's own tabs and
/// line breaks are written as \t, \n and \r. Backslashes stay, so that paths can be used as they
/// are.
class RawTableFormat final : public TableFormat {
public:
  std::u16string FormatHead() const override { return {}; }
  std::u16string FormatRow(std::span<const std::u16string> cells) const override;
  /// Writes each cell straight into `out`, escaped and printable in one pass.
  void AppendRow(std::span<const std::u16string> cells, std::string& out) const override;
  /// Looks for the '@' in the same pass.
  bool AppendUnmaskedRow(std::span<const std::u16string> cells, std::string& out) const override;
};

/// For people: aligned columns under their headers, as wide as a terminal shows them. A cell that
/// is wider than its column goes on in the lines below, broken only at its blanks, so that a word
/// can be copied whole; a word wider than its column pushes the rest of its line along.
class AlignedTableFormat final : public TableFormat {
public:
  /// A column is never narrower than its header.
  explicit AlignedTableFormat(CommandLine::TableLayout layout);

  std::u16string FormatHead() const override;
  std::u16string FormatRow(std::span<const std::u16string> cells) const override;

private:
  std::u16string Caption;
  std::vector<std::u16string> Headers;
  std::vector<std::size_t> Widths;
};

}  // namespace Host
