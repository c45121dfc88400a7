#include "host/views/table_format.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/common/characters.h"
#include "base/common/display_width.h"
#include "framework/utils/console_text.h"
#include "host/console/console.h"

namespace Host {
namespace {

constexpr std::size_t ColumnGap = 2;

/// A raw cell writes its backslashes doubled, so that an escape can never be read as a
/// backslash and a letter that the cell held.
constexpr char16_t Backslash = u'\\';

void AppendEscaped(std::u16string& line, std::u16string_view cell) {
  if (std::ranges::all_of(cell, [](char16_t unit) { return unit >= u' ' && unit != Backslash; })) {
    line += cell;
    return;
  }
  for (const char16_t unit : cell) {
    if (unit == Backslash)
      line += u"\\\\";
    else if (unit == u'\t')
      line += u"\\t";
    else if (unit == u'\n')
      line += u"\\n";
    else if (unit == u'\r')
      line += u"\\r";
    else
      line += unit;
  }
}

/// A unit of UTF-16 takes at most so many bytes of UTF-8, and an escape as many.
constexpr std::size_t MaxBytesOfUnit = 3;
constexpr char16_t Replacement = u'\uFFFD';

bool IsLead(char16_t unit) {
  return (unit & 0xFC00) == 0xD800;
}

bool IsTrail(char16_t unit) {
  return (unit & 0xFC00) == 0xDC00;
}

char* PutUtf8(char* out, char32_t point) {
  if (point < 0x80) {
    *out++ = static_cast<char>(point);
  } else if (point < 0x800) {
    *out++ = static_cast<char>(0xC0 | point >> 6);
    *out++ = static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    *out++ = static_cast<char>(0xE0 | point >> 12);
    *out++ = static_cast<char>(0x80 | (point >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (point & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | point >> 18);
    *out++ = static_cast<char>(0x80 | (point >> 12 & 0x3F));
    *out++ = static_cast<char>(0x80 | (point >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (point & 0x3F));
  }
  return out;
}

/// Services hold addresses with their passwords, and a password ends at an '@'.
constexpr char16_t PasswordEnd = u'@';

bool MayHoldPassword(std::u16string_view cell) {
  const char16_t* next = cell.data();
  const char16_t* const end = next + cell.size();
#if defined(__SSE2__)
  constexpr std::ptrdiff_t Units = sizeof(__m128i) / sizeof(char16_t);
  for (; end - next >= Units; next += Units) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(units, _mm_set1_epi16(PasswordEnd))) != 0)
      return true;
  }
#endif
  return std::find(next, end, PasswordEnd) != end;
}

/// Printable ASCII that a raw cell writes as it is. The '@' is written so as well, but it is left
/// to the slower path, which can tell whether the cell is to be masked first.
bool IsPlainUnit(char16_t unit) {
  return unit >= u' ' && unit <= u'~' && unit != Backslash && unit != PasswordEnd;
}

/// A raw cell, escaped as AppendEscaped does it and then made printable as the console does it.
/// A cell's surrogates never pair with another cell's, for a tab stands between them.
/// Copies the printable ASCII at the front of the units, and returns where it ends.
#if defined(__SSE2__)
bool IsPlainBlock(__m128i units) {
  const __m128i plain = _mm_and_si128(_mm_cmpgt_epi16(units, _mm_set1_epi16(u' ' - 1)),
                                      _mm_cmplt_epi16(units, _mm_set1_epi16(u'~' + 1)));
  const __m128i marks = _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(Backslash)),
                                     _mm_cmpeq_epi16(units, _mm_set1_epi16(PasswordEnd)));
  return _mm_movemask_epi8(_mm_andnot_si128(marks, plain)) == 0xFFFF;
}
#endif

const char16_t* PutPlainRun(char*& out, const char16_t* next, const char16_t* end) {
#if defined(__SSE2__)
  constexpr std::ptrdiff_t Units = sizeof(__m128i) / sizeof(char16_t);
  const char16_t* const first = next;
  for (; end - next >= Units; next += Units, out += Units) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next));
    if (!IsPlainBlock(units))
      break;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
  }
  // Fewer units than a block are left. When this run has a block before them, the last block of
  // the units ends with them, and writes again the bytes that it shares with what was written.
  const std::ptrdiff_t left = end - next;
  if (left > 0 && left < Units && end - first >= Units) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - Units));
    if (IsPlainBlock(units)) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out - (Units - left)),
                       _mm_packus_epi16(units, units));
      out += left;
      return end;
    }
  }
#endif
  for (; next != end && IsPlainUnit(*next); ++next)
    *out++ = static_cast<char>(*next);
  return next;
}

/// Returns where the cell ends in `out`, or null if it holds an '@' and `atEnds` says so.
[[gnu::noinline]] char* PutRawCell(char* out, std::u16string_view cell, bool atEnds) {
  // Pointers of our own, since a store through a char* could change any other memory.
  const char16_t* next = cell.data();
  const char16_t* const end = next + cell.size();
  while ((next = PutPlainRun(out, next, end)) != end) {
    const char16_t unit = *next++;
    if (unit == PasswordEnd) {
      if (atEnds)
        return nullptr;
      *out++ = '@';
    } else if (unit == Backslash || unit == u'\t' || unit == u'\n' || unit == u'\r') {
      *out++ = '\\';
      *out++ = unit == Backslash ? '\\' : unit == u'\t' ? 't' : unit == u'\n' ? 'n' : 'r';
    } else if (IsLead(unit) && next != end && IsTrail(*next)) {
      out = PutUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (*next++ - 0xDC00));
    } else if (Common::ControlsTerminal(unit) || IsLead(unit) || IsTrail(unit)) {
      out = PutUtf8(out, Replacement);
    } else {
      out = PutUtf8(out, unit);
    }
  }
  return out;
}

#if defined(__SSE2__)
/// Whether each of the bytes is printable ASCII other than '@' and a backslash. Units packed into
/// bytes with saturation stay so only if they were such bytes.
bool ArePlainBytes(__m128i bytes) {
  const __m128i beyond = _mm_subs_epu8(_mm_sub_epi8(bytes, _mm_set1_epi8(' ')),
                                       _mm_set1_epi8(static_cast<char>('~' - ' ')));
  const __m128i marks =
      _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(Backslash))),
                   _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(PasswordEnd))));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(beyond, marks), _mm_setzero_si128())) ==
         0xFFFF;
}

__m128i LoadUnits(const char16_t* units) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
}

/// Copies a cell of printable ASCII that is not '@' or a backslash, as PutRawCell would write it,
/// sixteen units at a time, the last of which end with the cell and overlap those before. Returns
/// where it ends, or null for any other cell, of which it may have written a part.
char* PutPlainCell(char* out, std::u16string_view cell) {
  constexpr std::size_t Units = sizeof(__m128i) / sizeof(char16_t);
  const char16_t* const start = cell.data();
  const std::size_t size = cell.size();
  if (size > 2 * Units) {
    for (std::size_t done = 0; done + 2 * Units < size; done += 2 * Units) {
      const __m128i bytes =
          _mm_packus_epi16(LoadUnits(start + done), LoadUnits(start + done + Units));
      if (!ArePlainBytes(bytes))
        return nullptr;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), bytes);
    }
    const std::size_t last = size - 2 * Units;
    const __m128i bytes =
        _mm_packus_epi16(LoadUnits(start + last), LoadUnits(start + last + Units));
    if (!ArePlainBytes(bytes))
      return nullptr;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + last), bytes);
    return out + size;
  }
  if (size >= Units) {
    // The first eight units and the last eight.
    const __m128i bytes = _mm_packus_epi16(LoadUnits(start), LoadUnits(start + size - Units));
    if (!ArePlainBytes(bytes))
      return nullptr;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + size - Units), _mm_srli_si128(bytes, 8));
    return out + size;
  }
  constexpr std::size_t Half = Units / 2;
  if (size >= Half) {
    // The first four units and the last four.
    const __m128i units =
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(start)),
                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(start + size - Half)));
    const __m128i bytes = _mm_packus_epi16(units, units);
    if (!ArePlainBytes(bytes))
      return nullptr;
    const auto both = static_cast<std::uint64_t>(_mm_cvtsi128_si64(bytes));
    const auto head = static_cast<std::uint32_t>(both);
    const auto tail = static_cast<std::uint32_t>(both >> 32);
    std::memcpy(out, &head, sizeof head);
    std::memcpy(out + size - Half, &tail, sizeof tail);
    return out + size;
  }
  for (std::size_t index = 0; index < size; ++index) {
    if (!IsPlainUnit(start[index]))
      return nullptr;
    out[index] = static_cast<char>(start[index]);
  }
  return out + size;
}
#endif

/// The cell as it will be shown, so that it can be measured.
std::u16string PrepareCell(std::u16string_view cell) {
  std::u16string text = CommandLine::MakePrintable(cell);
  std::ranges::replace(text, u'\t', u' ');
  return text;
}

/// Removes the next line of a cell from `text`, and returns it. A line breaks only at a line feed
/// or at blanks, which it drops; a word wider than `width` is a line of its own, whole. Each call
/// reads little more than the line that it takes, so that a cell is laid out in linear time.
std::u16string_view TakeLine(std::u16string_view& text, std::size_t width) {
  std::size_t lineEnd = 0;
  std::size_t lineWidth = 0;
  // Blanks at the start of the cell or after a line feed indent its first word.
  std::size_t position = 0;
  for (;;) {
    const std::size_t blanksEnd = std::min(text.find_first_not_of(u' ', position), text.size());
    const std::size_t wordEnd = std::min(text.find_first_of(u" \n", blanksEnd), text.size());
    if (blanksEnd == wordEnd) {
      // The line ends at a line feed or at the end of the cell, and its last blanks show nothing.
      const std::u16string_view line = text.substr(0, lineEnd);
      text.remove_prefix(std::min(wordEnd + 1, text.size()));
      return line;
    }
    const std::size_t wordWidth =
        Common::GetDisplayWidth(text.substr(position, wordEnd - position));
    if (lineEnd > 0 && lineWidth + wordWidth > width) {
      const std::u16string_view line = text.substr(0, lineEnd);
      text.remove_prefix(blanksEnd);
      return line;
    }
    lineWidth += wordWidth;
    lineEnd = position = wordEnd;
  }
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

void TableFormat::AppendRow(std::span<const std::u16string> cells, std::string& out) const {
  Console::AppendEncoded(out, FormatRow(cells));
}

bool TableFormat::AppendUnmaskedRow(std::span<const std::u16string> cells, std::string& out) const {
  if (std::ranges::any_of(cells, MayHoldPassword))
    return false;
  AppendRow(cells, out);
  return true;
}

namespace {

/// False, and `out` as it was, when a cell holds an '@' and `atEnds` says so.
bool AppendRawRow(std::span<const std::u16string> cells, std::string& out, bool atEnds) {
  const std::size_t start = out.size();
  // Room for the cells from this one on, written in any way, and for a separator or the line feed
  // after each. The cells before are written already.
  const auto makeRoom = [&](std::size_t first, char* end) {
    std::size_t room = 1;
    for (const std::u16string& cell : cells.subspan(first))
      room += cell.size() * MaxBytesOfUnit + 1;
    const auto written = static_cast<std::size_t>(end - out.data());
    out.resize(written + room);
    return out.data() + written;
  };
#if defined(__SSE2__)
  // Most rows are plain: a byte for each unit, and a separator or the line feed after each cell
  // (a line feed for a row of none).
  std::size_t size = std::max<std::size_t>(cells.size(), 1);
  for (const std::u16string& cell : cells)
    size += cell.size();
  out.resize(start + size);
  char* end = out.data() + start;
  bool plain = true;
#else
  char* end = makeRoom(0, out.data() + start);
  constexpr bool plain = false;
#endif
  for (std::size_t index = 0; index < cells.size(); ++index) {
    if (index != 0)
      *end++ = '\t';
#if defined(__SSE2__)
    if (plain) {
      if (char* plainEnd = PutPlainCell(end, cells[index])) {
        end = plainEnd;
        continue;
      }
      plain = false;
      end = makeRoom(index, end);
    }
#endif
    end = PutRawCell(end, cells[index], atEnds);
    if (end == nullptr) {
      out.resize(start);
      return false;
    }
  }
  *end++ = '\n';
  if (!plain)
    out.resize(end - out.data());
  return true;
}

}  // namespace

void RawTableFormat::AppendRow(std::span<const std::u16string> cells, std::string& out) const {
  AppendRawRow(cells, out, false);
}

bool RawTableFormat::AppendUnmaskedRow(std::span<const std::u16string> cells,
                                       std::string& out) const {
  return AppendRawRow(cells, out, true);
}

AlignedTableFormat::AlignedTableFormat(CommandLine::TableLayout layout)
  : Caption(std::move(layout.Caption)) {
  for (auto& [header, width] : layout.Columns) {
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
  std::vector<std::u16string> texts(std::min(cells.size(), Widths.size()));
  std::ranges::transform(cells.first(texts.size()), texts.begin(), PrepareCell);
  std::vector<std::u16string_view> rests(texts.begin(), texts.end());

  std::u16string lines;
  do {
    for (std::size_t column = 0; column < rests.size(); ++column) {
      // A piece wider than its column pushes the rest of the line along.
      const std::u16string_view piece = TakeLine(rests[column], Widths[column]);
      const std::size_t width = Common::GetDisplayWidth(piece);
      lines.append(piece).append(std::max(width, Widths[column]) - width + ColumnGap, u' ');
    }
    lines.erase(lines.find_last_not_of(u' ') + 1) += u'\n';
  } while (!std::ranges::all_of(rests, &std::u16string_view::empty));
  return lines;
}

}  // namespace Host
