/*
 * Turns rows of cells into text, either as one escaped, tab-separated line per row or as columns
 * padded to a fixed width. The aligned form settles its widths when it is built, and its head goes
 * through the same FormatRow as the rows, so that both line up. There, a cell that is too long
 * goes on in the lines below, within its own column.
 */
#include "platform/host/views/table_format.h"

#include <algorithm>

#include "core/common/display_width.h"
#include "enterprise/command_line/utils/console_text.h"

namespace Host {
namespace {

constexpr std::size_t ColumnGap = 2;

void AppendEscaped(std::u16string& line, std::u16string_view cell) {
  if (std::ranges::all_of(cell, [](char16_t unit) { return unit >= u' '; })) {
    line += cell;
    return;
  }
  for (const char16_t unit : cell) {
    if (unit == u'\t')
      line += u"\\t";
    else if (unit == u'\n')
      line += u"\\n";
    else if (unit == u'\r')
      line += u"\\r";
    else
      line += unit;
  }
}

/// The cell as it will be shown, so that it can be measured.
std::u16string PrepareCell(std::u16string_view cell) {
  std::u16string text = CommandLine::MakePrintable(cell);
  std::ranges::replace(text, u'\t', u' ');
  return text;
}

/// Removes the next line from `text`, and returns it. It breaks at a blank where it can.
std::u16string_view TakeLine(std::u16string_view& text, std::size_t width) {
  std::u16string_view line = Common::CutToDisplayWidth(text, width);
  line = line.substr(0, line.find(u'\n'));
  const auto endsAtBreak = [&] { return text.substr(line.size()).find_first_of(u" \n") == 0; };

  // With a width of 8, "alpha beta" is first cut to "alpha be". The blank at 5 shortens that to
  // "alpha", and is then dropped itself, which leaves "beta". A word with no blank before it is
  // cut at the width.
  if (line.size() < text.size() && !endsAtBreak()) {
    const std::size_t blank = line.rfind(u' ');
    // Breaking at a leading blank would give an empty line.
    if (blank != 0)
      line = line.substr(0, blank);
  }
  text.remove_prefix(line.size() + (endsAtBreak() ? 1 : 0));
  return line;
}

}  // namespace

std::u16string RawTableFormat::FormatRow(std::span<const std::u16string> cells) const {
  std::u16string line;
  // A separator or the line feed after each cell; only escapes can need more.
  std::size_t size = cells.size();
  for (const std::u16string& cell : cells)
    size += cell.size();
  line.reserve(size);
  for (const std::u16string& cell : cells) {
    if (&cell != cells.data())
      line += u'\t';
    AppendEscaped(line, cell);
  }
  line += u'\n';
  return line;
}

AlignedTableFormat::AlignedTableFormat(CommandLine::TableLayout layout)
  : Caption(std::move(layout.Caption)) {
  for (auto& [header, width] : layout.Columns) {
    // A column of width 0 could take no text, so FormatRow would not come to the end of a cell.
    Widths.push_back(std::max<std::size_t>({width, Common::GetDisplayWidth(header), 1}));
    Headers.push_back(std::move(header));
  }
}

std::u16string AlignedTableFormat::FormatHead() const {
  std::vector<std::u16string> rules;
  rules.reserve(Widths.size());
  for (const std::size_t width : Widths)
    rules.emplace_back(width, u'-');
  return (Caption.empty() ? Caption : Caption + u'\n') + FormatRow(Headers) + FormatRow(rules);
}

std::u16string AlignedTableFormat::FormatRow(std::span<const std::u16string> cells) const {
  // Cells past the last column are dropped, and a short row just ends early.
  std::vector<std::u16string> texts(std::min(cells.size(), Widths.size()));
  std::ranges::transform(cells.first(texts.size()), texts.begin(), PrepareCell);
  // Views into `texts`, which must stay unchanged while they shrink.
  std::vector<std::u16string_view> rests(texts.begin(), texts.end());

  std::u16string lines;
  do {
    for (std::size_t column = 0; column < rests.size(); ++column) {
      const std::u16string_view piece = TakeLine(rests[column], Widths[column]);
      lines.append(piece).append(Widths[column] + ColumnGap - Common::GetDisplayWidth(piece), u' ');
    }
    // Only this line's padding goes: if the line is all blank, the search stops at the line feed
    // before it.
    lines.erase(lines.find_last_not_of(u' ') + 1) += u'\n';
  } while (!std::ranges::all_of(rests, &std::u16string_view::empty));
  return lines;
}

}  // namespace Host
