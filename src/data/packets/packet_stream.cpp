#include "data/packets/packet_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/packets/packet_outline.h"
#include "data/serialize/error_codes.h"
#include "files/xml/format.h"
#include "messages/serialization.h"

namespace Serialization {
namespace {

/// Copied bytes before the current position are dropped once there are so many of them.
constexpr std::size_t DiscardAt = 64 << 10;
/// A piece is copied so many bytes at a time: more than most elements hold.
constexpr std::size_t CopiedAtOnce = 4 << 10;

[[noreturn]] void ThrowMalformed() {
  throw Common::Error(Code::InconsistentMetaInfo, Msg::InconsistentMetaInfo);
}

bool IsNameEnd(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

struct Markup {
  std::string_view Start;
  std::string_view End;
};

/// What may stand between elements. The last one catches the other declarations.
constexpr Markup Skipped[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}};

}  // namespace

bool PacketStream::PullPiece() {
  if (Borrowed) {
    // The piece goes with the next pull: what is held of it is copied first.
    Copies.assign(From(Kept));
    DataStart = Kept;
    Data = Copies;
    Borrowed = false;
  }
  const std::optional<std::string_view> more = Pull();
  // The piece before may be gone with this call, even at the end.
  Piece = more.value_or(std::string_view());
  PieceStart = End();
  PieceCopied = 0;
  if (!more)
    return false;
  if (Kept >= End()) {
    // Nothing at hand is held, so the piece can be read where it lies.
    Data = Piece;
    DataStart = PieceStart;
    PieceCopied = Piece.size();
    Borrowed = true;
  }
  return true;
}

bool PacketStream::Fetch(std::size_t offset) {
  while (offset >= End()) {
    if (Borrowed || PieceCopied == Piece.size()) {
      if (!PullPiece())
        return false;
      continue;
    }
    const std::string_view more = Piece.substr(PieceCopied, CopiedAtOnce);
    PieceCopied += more.size();
    Copies += more;
    Data = Copies;
  }
  return true;
}

char PacketStream::At(std::size_t offset) {
  if (!Has(offset))
    ThrowMalformed();
  return Byte(offset);
}

std::size_t PacketStream::Find(std::string_view what, std::size_t from) {
  for (;;) {
    if (const std::size_t found = From(from).find(what); found != std::string::npos)
      return from + found;
    from = std::max(from, End() - std::min(Data.size(), what.size() - 1));
    if (!Has(End()))
      ThrowMalformed();
  }
}

std::size_t PacketStream::Find(char what, std::size_t from) {
  for (;;) {
    if (const std::size_t found = From(from).find(what); found != std::string::npos)
      return from + found;
    from = End();
    if (!Has(End()))
      ThrowMalformed();
  }
}

namespace {

/// The '>' that ends the tag whose rest this is, if it comes before any quote or '<', as in most
/// tags; npos where one of those comes first, and where the bytes end before it.
std::size_t PlainTagEnd(std::string_view rest) {
  std::size_t offset = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time while they are there, which takes most tags at once.
  for (; offset + sizeof(__m128i) <= rest.size(); offset += sizeof(__m128i)) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rest.data() + offset));
    const __m128i ends = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('>'));
    const __m128i others = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('<')),
                                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))),
                                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\'')));
    const unsigned end = static_cast<unsigned>(_mm_movemask_epi8(ends));
    const unsigned other = static_cast<unsigned>(_mm_movemask_epi8(others));
    if ((end | other) == 0)
      continue;
    const unsigned first = static_cast<unsigned>(std::countr_zero(end | other));
    return end >> first & 1 ? offset + first : std::string_view::npos;
  }
#endif
  for (; offset < rest.size(); ++offset) {
    const char c = rest[offset];
    if (c == '>')
      return offset;
    if (c == '<' || c == '"' || c == '\'')
      break;
  }
  return std::string_view::npos;
}

/// The next '<' in `data` from `from`, or npos. Most are a few bytes on, where a look at sixteen
/// bytes costs less than a call.
std::size_t NextTagStart(std::string_view data, std::size_t from) {
#if defined(__SSE2__)
  if (from + sizeof(__m128i) <= data.size()) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data.data() + from));
    const auto starts =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('<'))));
    if (starts != 0)
      return from + static_cast<unsigned>(std::countr_zero(starts));
    from += sizeof(__m128i);
  }
#endif
  return data.find('<', from);
}

}  // namespace

/// The '>' that ends a tag; one inside a quoted attribute value does not.
std::size_t PacketStream::FindTagEnd(std::size_t from) {
  if (const std::size_t end = PlainTagEnd(From(from)); end != std::string_view::npos)
    return from + end;
  char quote = 0;
  for (std::size_t offset = from;; ++offset) {
    const char c = At(offset);
    if (c == '<')
      ThrowMalformed();
    if (quote != 0) {
      if (c == quote)
        quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return offset;
    }
  }
}

std::size_t PacketStream::SkipMarkup(std::size_t offset) {
  if (At(offset + 1) != '!' && Byte(offset + 1) != '?')
    return offset;
  for (const Markup& markup : Skipped) {
    Has(offset + markup.Start.size());
    if (From(offset).starts_with(markup.Start))
      return Find(markup.End, offset + markup.Start.size()) + markup.End.size();
  }
  return offset;
}

void PacketStream::Settle() {
  Kept = Position;
  if (Borrowed)
    return;
  if (Position >= PieceStart && Position <= PieceStart + Piece.size()) {
    // Back to reading the piece where it lies.
    Data = Piece.substr(Position - PieceStart);
    DataStart = Position;
    PieceCopied = Piece.size();
    Borrowed = true;
  } else if (Position - DataStart >= DiscardAt) {
    Copies.erase(0, Position - DataStart);
    DataStart = Position;
    Data = Copies;
  }
}

bool PacketStream::NextChild() {
  if (HasChild)
    PassOverChild();
  if (std::exchange(EnteredEmpty, false)) {
    OpenNames.pop_back();
    return false;
  }
  Settle();
  for (;;) {
    const std::size_t tag = Find('<', Position);
    if (const std::size_t after = SkipMarkup(tag); after != tag) {
      Position = after;
      continue;
    }
    const bool closes = At(tag + 1) == '/';
    const std::size_t nameStart = tag + (closes ? 2 : 1);
    // A name is checked as a whole packet's reader checks it, also where it is passed over.
    if (!Xml::IsNameStart(At(nameStart)))
      ThrowMalformed();
    std::size_t nameEnd = nameStart + 1;
    while (!IsNameEnd(At(nameEnd))) {
      if (!Xml::IsNamePart(Byte(nameEnd)))
        ThrowMalformed();
      ++nameEnd;
    }
    if (closes) {
      if (OpenNames.empty() || From(nameStart).substr(0, nameEnd - nameStart) != OpenNames.back())
        ThrowMalformed();
      Position = FindTagEnd(nameEnd) + 1;
      OpenNames.pop_back();
      return false;
    }
    Position = tag;
    ChildStart = tag;
    ChildTagEnd = FindTagEnd(nameEnd) + 1;
    ChildIsEmpty = Byte(ChildTagEnd - 2) == '/';
    Name.assign(From(nameStart).substr(0, nameEnd - nameStart));
    HasChild = true;
    return true;
  }
}

std::uint64_t PacketStream::EnterChild() {
  if (!HasChild)
    ThrowMalformed();
  HasChild = false;
  // The start tag alone, closed, is a document whose attributes the outline reads as it would.
  std::string tag(From(ChildStart).substr(0, ChildTagEnd - ChildStart));
  if (!ChildIsEmpty)
    tag.insert(tag.size() - 1, 1, '/');
  const PacketOutline outline(tag);
  if (outline.IsEmpty())
    ThrowMalformed();
  Position = ChildTagEnd;
  EnteredEmpty = ChildIsEmpty;
  OpenNames.push_back(std::move(Name));
  return outline[0].Version;
}

std::size_t PacketStream::TakePlainTags(std::size_t& end, std::size_t depth) const {
  // Offsets here count from the start of the bytes at hand.
  const std::string_view data = Data;
  std::size_t at = end - DataStart;
  while (depth != 0) {
    const std::size_t tag = NextTagStart(data, at);
    if (tag == std::string_view::npos || tag + 1 >= data.size())
      break;
    const char next = data[tag + 1];
    if (next == '!' || next == '?')
      break;
    const std::size_t close = PlainTagEnd(data.substr(tag + 1));
    if (close == std::string_view::npos)
      break;
    at = tag + 1 + close + 1;
    if (next == '/')
      --depth;
    else if (data[at - 2] != '/')
      ++depth;
  }
  end = DataStart + at;
  return depth;
}

std::string_view PacketStream::TakeChild() {
  if (!HasChild)
    ThrowMalformed();
  HasChild = false;
  std::size_t end = ChildTagEnd;
  std::size_t depth = TakePlainTags(end, ChildIsEmpty ? 0 : 1);
  while (depth != 0) {
    const std::size_t tag = Find('<', end);
    if (const std::size_t after = SkipMarkup(tag); after != tag) {
      end = after;
      continue;
    }
    const bool closes = At(tag + 1) == '/';
    end = FindTagEnd(tag + 1) + 1;
    if (closes)
      --depth;
    else if (Byte(end - 2) != '/')
      ++depth;
  }
  const std::size_t start = ChildStart;
  Position = end;
  return From(start).substr(0, end - start);
}

std::optional<std::string_view> PacketStream::TakePlainChild(std::string_view name) {
  if (HasChild || EnteredEmpty)
    return std::nullopt;
  Settle();
  const std::string_view rest = From(Position);
  const char* const bytes = rest.data();
  const std::size_t size = rest.size();
  const std::size_t length = name.size();
  // The start tag, then the first '<' after it, which must begin the end tag.
  if (size < 2 * length + 5 || bytes[0] != '<' || bytes[length + 1] != '>' ||
      std::memcmp(bytes + 1, name.data(), length) != 0)
    return std::nullopt;
  const std::size_t text = length + 2;
  const void* const found = std::memchr(bytes + text, '<', size - text);
  if (found == nullptr)
    return std::nullopt;
  const std::size_t close = static_cast<std::size_t>(static_cast<const char*>(found) - bytes);
  if (size - close < length + 3 || bytes[close + 1] != '/' || bytes[close + length + 2] != '>' ||
      std::memcmp(bytes + close + 2, name.data(), length) != 0)
    return std::nullopt;
  const std::size_t end = close + length + 3;
  Position += end;
  return rest.substr(0, end);
}

void PacketStream::PassOverChild() {
  // No reader takes it, so it is checked here, as it would be in a whole packet.
  if (PacketOutline(TakeChild()).IsEmpty())
    ThrowMalformed();
}

void PacketStream::Leave() {
  if (OpenNames.empty())
    ThrowMalformed();
  while (NextChild()) {
  }
}

void PacketStream::Finish() {
  if (HasChild || !OpenNames.empty())
    ThrowMalformed();
  for (;;) {
    if (!Has(Position))
      return;
    const char c = Byte(Position);
    if (IsBlank(c)) {
      ++Position;
      continue;
    }
    if (c != '<')
      ThrowMalformed();
    const std::size_t after = SkipMarkup(Position);
    const bool isComment = From(Position).starts_with("<!--");
    if (after == Position || (!isComment && Byte(Position + 1) != '?'))
      ThrowMalformed();
    Position = after;
    Settle();
  }
}

}  // namespace Serialization
