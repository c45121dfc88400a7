#include "platform/host/views/console_table.h"

#include <algorithm>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/common/address_password.h"

namespace Host {
namespace {

/// Services hold addresses with their passwords, and a password ends at an '@'.
bool MayHoldPassword(std::u16string_view cell) {
  const char16_t* next = cell.data();
  const char16_t* const end = next + cell.size();
#if defined(__SSE2__)
  constexpr std::ptrdiff_t Units = sizeof(__m128i) / sizeof(char16_t);
  for (; end - next >= Units; next += Units) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(units, _mm_set1_epi16(u'@'))) != 0)
      return true;
  }
#endif
  return std::find(next, end, u'@') != end;
}

}  // namespace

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
  const auto print = [this](std::span<const std::u16string> shown) {
    Screen.PrintInPlace([&](std::string& out) { Format->AppendRow(shown, out); });
  };
  if (std::ranges::none_of(cells, MayHoldPassword)) {
    print(cells);
  } else {
    std::vector<std::u16string> shown;
    for (const std::u16string& cell : cells)
      shown.push_back(Common::MaskAddressPassword(cell));
    print(shown);
  }
  Screen.CheckOutput().ThrowIfFailed();
}

void ConsoleTable::PrintHeadOnce() {
  if (!std::exchange(HeadPrinted, true))
    Screen.Print(Format->FormatHead());
}

}  // namespace Host
