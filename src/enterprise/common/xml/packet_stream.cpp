#include "enterprise/common/xml/packet_stream.h"

#include <algorithm>
#include <utility>

#include "enterprise/common/xml/packet_outline.h"
#include "enterprise/serialize/error_codes.h"
#include "messages/serialization.h"

namespace Serialization {
namespace {

/// Bytes before the current position are dropped once there are so many of them.
constexpr std::size_t DiscardAt = 64 << 10;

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

bool PacketStream::Has(std::size_t offset) {
  while (offset >= Bytes.size()) {
    const std::optional<std::string_view> more = Pull();
    if (!more)
      return false;
    Bytes += *more;
  }
  return true;
}

char PacketStream::At(std::size_t offset) {
  if (!Has(offset))
    ThrowMalformed();
  return Bytes[offset];
}

std::size_t PacketStream::Find(std::string_view what, std::size_t from) {
  for (;;) {
    if (const std::size_t found = Bytes.find(what, from); found != std::string::npos)
      return found;
    from = std::max(from, Bytes.size() - std::min(Bytes.size(), what.size() - 1));
    if (!Has(Bytes.size()))
      ThrowMalformed();
  }
}

/// The '>' that ends a tag; one inside a quoted attribute value does not.
std::size_t PacketStream::FindTagEnd(std::size_t from) {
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
  if (At(offset + 1) != '!' && Bytes[offset + 1] != '?')
    return offset;
  for (const Markup& markup : Skipped) {
    Has(offset + markup.Start.size());
    if (std::string_view(Bytes).substr(offset).starts_with(markup.Start))
      return Find(markup.End, offset + markup.Start.size()) + markup.End.size();
  }
  return offset;
}

void PacketStream::Discard() {
  if (Position < DiscardAt && Position * 2 < Bytes.size())
    return;
  Bytes.erase(0, Position);
  Position = 0;
}

bool PacketStream::NextChild() {
  if (HasChild)
    TakeChild();
  if (std::exchange(EnteredEmpty, false)) {
    OpenNames.pop_back();
    return false;
  }
  Discard();
  for (;;) {
    const std::size_t tag = Find("<", Position);
    if (const std::size_t after = SkipMarkup(tag); after != tag) {
      Position = after;
      continue;
    }
    const bool closes = At(tag + 1) == '/';
    const std::size_t nameStart = tag + (closes ? 2 : 1);
    std::size_t nameEnd = nameStart;
    while (!IsNameEnd(At(nameEnd)))
      ++nameEnd;
    if (nameEnd == nameStart)
      ThrowMalformed();
    if (closes) {
      if (OpenNames.empty() || Bytes.compare(nameStart, nameEnd - nameStart, OpenNames.back()) != 0)
        ThrowMalformed();
      Position = FindTagEnd(nameEnd) + 1;
      OpenNames.pop_back();
      return false;
    }
    Position = tag;
    ChildStart = tag;
    ChildTagEnd = FindTagEnd(nameEnd) + 1;
    ChildIsEmpty = Bytes[ChildTagEnd - 2] == '/';
    Name.assign(Bytes, nameStart, nameEnd - nameStart);
    HasChild = true;
    return true;
  }
}

std::uint64_t PacketStream::EnterChild() {
  if (!HasChild)
    ThrowMalformed();
  HasChild = false;
  // The start tag alone, closed, is a document whose attributes the outline reads as it would.
  std::string tag(Bytes, ChildStart, ChildTagEnd - ChildStart);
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

std::string_view PacketStream::TakeChild() {
  if (!HasChild)
    ThrowMalformed();
  HasChild = false;
  std::size_t end = ChildTagEnd;
  for (std::size_t depth = ChildIsEmpty ? 0 : 1; depth != 0;) {
    const std::size_t tag = Find("<", end);
    if (const std::size_t after = SkipMarkup(tag); after != tag) {
      end = after;
      continue;
    }
    const bool closes = At(tag + 1) == '/';
    end = FindTagEnd(tag + 1) + 1;
    if (closes)
      --depth;
    else if (Bytes[end - 2] != '/')
      ++depth;
  }
  const std::size_t start = ChildStart;
  Position = end;
  return std::string_view(Bytes).substr(start, end - start);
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
    const char c = Bytes[Position];
    if (IsBlank(c)) {
      ++Position;
      continue;
    }
    if (c != '<')
      ThrowMalformed();
    const std::size_t after = SkipMarkup(Position);
    const bool isComment = Bytes.compare(Position, 4, "<!--") == 0;
    if (after == Position || (!isComment && Bytes[Position + 1] != '?'))
      ThrowMalformed();
    Position = after;
    Discard();
  }
}

}  // namespace Serialization
