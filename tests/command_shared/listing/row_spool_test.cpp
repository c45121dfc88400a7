/*
 * Feeds a RowSpool mixed rows and checks that they come back equal and in order, whether they
 * stayed in memory or spilled to a file. One helper builds a row from its number and another
 * drains the spool into a vector to compare. XDG_RUNTIME_DIR picks the folder of the spill, so
 * each test sets it before it adds rows.
 */
#include "command_shared/listing/row_spool.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "base/common/error_text.h"
#include "base/common/text_conversion.h"
#include "files/file/file_error.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"

namespace CommandLine {
namespace {

using Por::Composite;
using Por::Unit;

/// Rows of a few shapes, so that one read over the memory of another must take its own form.
Unit MakeRow(std::size_t number) {
  // IDs repeat after 26 rows, but Number stays unique, so a swapped or lost row shows. Row 15 gets
  // both Parts and the trait, row 16 neither.
  Unit row = Composite{{"ID", std::u16string(u"row-") + static_cast<char16_t>(u'a' + number % 26)},
                       {"Number", std::uint64_t{number}}};
  if (number % 3 == 0)
    row.Set("Parts", Por::Array{Unit(u"one"), Composite{{"Inner", -std::int64_t(number)}}});
  if (number % 5 == 0)
    row.AddTrait("Nil");
  return row;
}

std::vector<Unit> Taken(RowSpool& spool) {
  std::vector<Unit> rows;
  // Copies each row, since the reference may be to memory that the next row reuses.
  spool.TakeEach([&](const Unit& row) { rows.push_back(row); });
  return rows;
}

TEST(RowSpool, GivesBackEveryRowInOrderAndKeepsTheRestBeyondItsBoundInAFileWithoutName) {
  const Testing::TemporaryFolder runtime;
  const Testing::ScopedVariable folder("XDG_RUNTIME_DIR", runtime.Path());
  // A row larger than the whole bound, among rows well beyond it.
  const Unit wide = Composite{{"Text", std::u16string(RowSpool::MemoryBound, u'w')}};
  std::vector<Unit> rows;
  for (std::size_t number = 0; number < 60000; ++number)
    rows.push_back(number == 30000 ? wide : MakeRow(number));

  RowSpool spool;
  for (std::size_t number = 0; number < 10; ++number)
    spool.Add(rows[number]);
  EXPECT_FALSE(spool.HasFile());
  EXPECT_EQ(Taken(spool), std::vector(rows.begin(), rows.begin() + 10));

  // Starts again from row 0: the comparison with all rows holds only because the take above
  // emptied the spool.
  for (const Unit& row : rows)
    spool.Add(row);
  EXPECT_TRUE(spool.HasFile());
  // Checked before the rows are taken, while the file is still open; afterwards an empty folder
  // would prove nothing.
  EXPECT_TRUE(std::filesystem::is_empty(runtime.Path()));
  EXPECT_EQ(Taken(spool), rows);
  EXPECT_FALSE(spool.HasFile());
  EXPECT_EQ(Taken(spool), std::vector<Unit>());
}

TEST(RowSpool, FailsNamingTheFolderWhereItCannotKeepTheRest) {
  const Testing::ScopedVariable folder("XDG_RUNTIME_DIR", "/nonexistent/runtime");
  // Built outside the try: a missing folder may fail only the adding of rows.
  RowSpool spool;
  try {
    for (std::size_t number = 0; number < 60000; ++number)
      spool.Add(MakeRow(number));
    ADD_FAILURE() << "The rows were kept.";
  } catch (const Common::Error& failure) {
    // The folder that is not there.
    EXPECT_EQ(failure.GetCode(), FileSystem::Code::NotFound);
    EXPECT_THAT(Common::Utf16ToUtf8(Common::FormatErrorText(failure)),
                testing::HasSubstr("/nonexistent/runtime"));
  }
}

}  // namespace
}  // namespace CommandLine
