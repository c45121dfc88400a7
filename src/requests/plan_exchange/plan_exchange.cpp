#include "requests/plan_exchange/plan_exchange.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include <json/reader.h>
#include <json/writer.h>

#include "base/common/error_bytes.h"
#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "base/workers/interruption.h"
#include "messages/plan_commands.h"
#include "requests/plan_exchange/plan_error_codes.h"

namespace CommandLine {
namespace {

constexpr std::uint32_t Success = 200;

/// How deep values may nest, as the reader counts.
constexpr int StackLimit = 1000;
/// The writer's indentation for each level.
constexpr std::size_t Indentation = 3;
/// An array of fewer scalars than this may fit on one line, as the writer decides; one of more is
/// written a line for each element.
constexpr std::size_t ShortestMultilineArray = 25;

template <typename Reason>
[[noreturn]] void Refuse(const Reason& reason) {
  throw Common::Error(Code::RestRequestFailed, Format(Msg::PlanNotWritten, reason));
}

[[noreturn]] void RefuseSyntax() {
  Refuse(Msg::PlanSyntaxError);
}

/// A decimal number as digits without leading or trailing zeros, and a power of ten.
struct Decimal {
  bool Negative = false;
  std::string Digits;
  std::int64_t Exponent = 0;

  bool operator==(const Decimal&) const = default;
};

/// Of a number that is refused, so much is shown.
constexpr std::size_t ShownNumberBytes = 64;

/// Far beyond any exponent of a double; what lies beyond is taken as no number.
constexpr std::int64_t LargestExponent = 1'000'000'000;

/// The value of a number in the form that JSON writes, if it has one.
std::optional<Decimal> ReadDecimal(std::string_view text) {
  Decimal number;
  if (text.starts_with('-')) {
    number.Negative = true;
    text.remove_prefix(1);
  }
  const std::size_t mantissaEnd = std::min(text.find_first_of("eE"), text.size());
  const std::string_view mantissa = text.substr(0, mantissaEnd);
  if (mantissaEnd < text.size()) {
    std::string_view power = text.substr(mantissaEnd + 1);
    if (power.starts_with('+'))
      power.remove_prefix(1);
    const char* const end = power.data() + power.size();
    const auto [stop, failure] = std::from_chars(power.data(), end, number.Exponent);
    if (failure != std::errc() || stop != end || std::abs(number.Exponent) > LargestExponent)
      return std::nullopt;
  }
  // The digits after the point count down from the exponent.
  const std::size_t point = mantissa.find('.');
  std::string digits(mantissa.substr(0, point));
  if (point != std::string_view::npos) {
    digits += mantissa.substr(point + 1);
    number.Exponent -= static_cast<std::int64_t>(mantissa.size() - point - 1);
  }
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos)
    return Decimal{};  // zero, whatever its sign
  const std::size_t last = digits.find_last_not_of('0');
  number.Exponent += static_cast<std::int64_t>(digits.size() - 1 - last);
  number.Digits = digits.substr(first, last + 1 - first);
  return number;
}

bool IsSameNumber(std::string_view read, std::string_view written) {
  const std::optional<Decimal> before = ReadDecimal(read);
  return before && before == ReadDecimal(written);
}

/// The text that the writer gives a number.
std::string WrittenNumber(const Json::Value& number) {
  switch (number.type()) {
    case Json::intValue:
      return Json::valueToString(number.asLargestInt());
    case Json::uintValue:
      return Json::valueToString(number.asLargestUInt());
    default:
      return Json::valueToString(number.asDouble());
  }
}

/// Refuses a number that would be written with another value than it has in `text`, which the
/// value was read from.
void CheckNumbers(const Json::Value& value, std::string_view text) {
  switch (value.type()) {
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue: {
      const auto start = static_cast<std::size_t>(value.getOffsetStart());
      const auto limit = static_cast<std::size_t>(value.getOffsetLimit());
      const std::string_view read = text.substr(start, limit - start);
      if (!IsSameNumber(read, WrittenNumber(value)))
        Refuse(Format(Msg::PlanNumberNotKept, read.substr(0, ShownNumberBytes)));
      break;
    }
    case Json::arrayValue:
    case Json::objectValue:
      for (const Json::Value& child : value)
        CheckNumbers(child, text);
      break;
    default:
      break;
  }
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && IsBlank(text[at]))
    ++at;
  return at;
}

std::size_t StringEnd(std::string_view text, std::size_t at) {
  for (++at; at < text.size(); ++at) {
    if (text[at] == '\\')
      ++at;
    else if (text[at] == '"')
      return at + 1;
  }
  RefuseSyntax();
}

/// What the reader takes although it is not JSON, and would write so that it reads otherwise or
/// not at all: a comment that the end of the text cuts short, such as "/*/", which it takes for
/// closed, and a comma before the end of an object whose last name is empty.
void RefuseWhatTheReaderMisreads(std::string_view text) {
  bool afterComma = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    switch (text[at]) {
      case '"':
        at = StringEnd(text, at) - 1;
        afterComma = false;
        break;
      case '/':
        // A slash that begins no comment is the reader's to refuse.
        if (text.substr(at, 2) == "/*") {
          at = text.find("*/", at + 2);
          if (at == std::string_view::npos)
            RefuseSyntax();
          ++at;
        } else if (text.substr(at, 2) == "//") {
          at = text.find_first_of("\r\n", at + 2);
          if (at == std::string_view::npos)
            return;
        }
        break;
      case ',':
        afterComma = true;
        break;
      case '}':
      case ']':
        if (afterComma)
          RefuseSyntax();
        break;
      default:
        if (!IsBlank(text[at]))
          afterComma = false;
        break;
    }
  }
}

/// Reads JSON strictly: no key twice, nothing after the value, no single quotes, no special
/// numbers and no trailing commas. Comments are taken, and the writer keeps them.
class StrictReader {
public:
  /// One value, nested in `depth` others.
  Json::Value Read(std::string_view text, int depth) {
    std::unique_ptr<Json::CharReader>& reader = ReadersByDepth[depth];
    if (!reader) {
      Json::CharReaderBuilder builder;
      Json::CharReaderBuilder::strictMode(&builder.settings_);
      builder["allowComments"] = true;
      builder["collectComments"] = true;
      builder["strictRoot"] = false;
      builder["stackLimit"] = std::max(1, StackLimit - depth);
      reader.reset(builder.newCharReader());
    }
    // Only a comment or an empty name lets the reader go wrong.
    if (text.find('/') != std::string_view::npos || text.find("\"\"") != std::string_view::npos)
      RefuseWhatTheReaderMisreads(text);
    Json::Value value;
    std::string errors;
    bool parsed = false;
    try {
      parsed = reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    } catch (const std::exception& tooDeep) {
      Refuse(tooDeep.what());
    }
    if (!parsed)
      Refuse(errors);
    CheckNumbers(value, text);
    return value;
  }

private:
  std::vector<std::unique_ptr<Json::CharReader>> ReadersByDepth =
      std::vector<std::unique_ptr<Json::CharReader>>(StackLimit + 1);
};

/// Where the value that begins at `at` ends. The reader checks what lies within.
std::size_t ValueEnd(std::string_view text, std::size_t at) {
  if (at == text.size())
    RefuseSyntax();
  if (text[at] == '"')
    return StringEnd(text, at);
  if (text[at] != '{' && text[at] != '[') {
    const std::size_t end = std::min(text.find_first_of(",]} \t\n\r", at), text.size());
    if (end == at)
      RefuseSyntax();
    return end;
  }
  std::size_t open = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      at = StringEnd(text, at) - 1;
    } else if (c == '{' || c == '[') {
      ++open;
    } else if ((c == '}' || c == ']') && --open == 0) {
      return at + 1;
    }
  }
  RefuseSyntax();
}

/// Whether the text has a slash outside its strings: a comment, or an error for the reader to
/// name.
/// The writer takes a line that ends with a blank for one that is already indented, and so would
/// write what follows a comment on its line into the comment. The blanks that end a comment on the
/// line of its value are dropped instead.
void TrimLineComments(Json::Value& value) {
  if (value.hasComment(Json::commentAfterOnSameLine)) {
    std::string comment = value.getComment(Json::commentAfterOnSameLine);
    const std::size_t end = comment.find_last_not_of(" \t");
    if (end + 1 != comment.size()) {
      comment.erase(end + 1);
      value.setComment(comment, Json::commentAfterOnSameLine);
    }
  }
  if (value.isObject() || value.isArray()) {
    for (Json::Value& member : value)
      TrimLineComments(member);
  }
}

bool HasSlash(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '"')
      at = StringEnd(text, at) - 1;
    else if (text[at] == '/')
      return true;
  }
  return false;
}

/// The values of a container, or its members as name and value: from after its opening bracket to
/// its closing one, which is the last character.
struct Element {
  std::string_view Name;
  std::string_view Value;
};

std::vector<Element> Split(std::string_view container, bool hasNames) {
  const char close = hasNames ? '}' : ']';
  std::vector<Element> elements;
  std::size_t at = SkipBlanks(container, 1);
  if (at + 1 == container.size() && container[at] == close)
    return elements;
  for (;;) {
    Element element;
    if (hasNames) {
      if (at == container.size() || container[at] != '"')
        RefuseSyntax();
      const std::size_t nameEnd = StringEnd(container, at);
      element.Name = container.substr(at, nameEnd - at);
      at = SkipBlanks(container, nameEnd);
      if (at == container.size() || container[at] != ':')
        RefuseSyntax();
      at = SkipBlanks(container, at + 1);
    }
    const std::size_t end = ValueEnd(container, at);
    element.Value = container.substr(at, end - at);
    elements.push_back(element);
    at = SkipBlanks(container, end);
    if (at + 1 == container.size() && container[at] == close)
      return elements;
    if (at == container.size() || container[at] != ',')
      RefuseSyntax();
    at = SkipBlanks(container, at + 1);
  }
}

/// A container ends with its closing bracket, as ValueEnd has found it.
bool IsFilledContainer(std::string_view value) {
  return (value.front() == '{' || value.front() == '[') && SkipBlanks(value, 1) + 1 != value.size();
}

/// Lays out a plan as StyledWriter does, but reads only the pieces of a large container at a time,
/// so that no tree of the whole plan is ever held. A piece is a value within the piece size, or an
/// element of a larger container; the writer lays out each piece, and the lines of the containers
/// around them are written here in its manner.
/// The member of a plan that holds its id.
constexpr std::string_view PlanIdName = "id";

/// An id as the plan writes it: a text as it stands, anything else as its JSON.
std::string IdText(const Json::Value& id) {
  if (id.isString())
    return id.asString();
  std::string text = Json::FastWriter().write(id);
  if (!text.empty() && text.back() == '\n')
    text.pop_back();
  return text;
}

class PlanLayout {
public:
  PlanLayout(std::size_t pieceBytes, std::string& out) : PieceBytes(pieceBytes), Out(out) {}

  /// The value of the member "id" of the outermost object, once it has been written.
  std::optional<std::string> Id;

  void Write(std::string_view value, int depth) {
    if (depth >= StackLimit)
      Refuse(Msg::PlanTooDeep);
    if (value.size() <= PieceBytes || (value.front() != '{' && value.front() != '['))
      return WritePiece(value, depth);
    const bool isObject = value.front() == '{';
    if (value.back() != (isObject ? '}' : ']'))
      RefuseSyntax();
    std::vector<Element> elements = Split(value, isObject);
    if (elements.empty())
      return WritePiece(value, depth);
    if (isObject)
      return WriteMembers(std::move(elements), depth);
    if (elements.size() < ShortestMultilineArray &&
        std::ranges::none_of(elements, [](const Element& e) { return IsFilledContainer(e.Value); }))
      return WritePiece(value, depth);
    Out += '[';
    for (std::size_t index = 0; index < elements.size(); ++index) {
      NewLine(depth + 1);
      Write(elements[index].Value, depth + 1);
      if (index + 1 < elements.size())
        Out += ',';
    }
    NewLine(depth);
    Out += ']';
  }

private:
  /// Members are written in the order of their names, byte by byte.
  void WriteMembers(std::vector<Element> members, int depth) {
    struct Named {
      std::string Name;
      std::string_view Value;
    };
    std::vector<Named> named;
    named.reserve(members.size());
    for (const Element& member : members)
      named.push_back({Reader.Read(member.Name, depth + 1).asString(), member.Value});
    members = {};
    std::ranges::stable_sort(named, {}, &Named::Name);
    const auto twice = std::ranges::adjacent_find(named, {}, &Named::Name);
    if (twice != named.end())
      Refuse(Format(Msg::PlanDuplicateName, twice->Name));

    Out += '{';
    for (std::size_t index = 0; index < named.size(); ++index) {
      NewLine(depth + 1);
      // The writer takes a name up to its first NUL.
      Out += Json::valueToQuotedString(named[index].Name.c_str());
      Out += " : ";
      if (depth == 0 && named[index].Name == PlanIdName)
        Id = IdText(Reader.Read(named[index].Value, depth + 1));
      Write(named[index].Value, depth + 1);
      if (index + 1 < named.size())
        Out += ',';
    }
    NewLine(depth);
    Out += '}';
  }

  void WritePiece(std::string_view value, int depth) {
    // A large plan takes seconds to lay out: an interrupt ends it before its next piece.
    if (Workers::Interruption::GetSignal() != 0)
      throw Common::Error(Code::PlanLayoutInterrupted, Msg::PlanLayoutInterrupted);
    const std::string piece = Json::StyledWriter().write(Reader.Read(value, depth));
    // Without its final line break, and with its lines moved to their depth.
    const std::string_view lines(piece.data(), piece.size() - 1);
    std::size_t at = 0;
    for (std::size_t end; (end = lines.find('\n', at)) != std::string_view::npos; at = end + 1) {
      Out.append(lines.substr(at, end - at));
      NewLine(depth);
    }
    Out.append(lines.substr(at));
  }

  void NewLine(int depth) {
    Out += '\n';
    Out.append(Indentation * static_cast<std::size_t>(depth), ' ');
  }

  const std::size_t PieceBytes;
  std::string& Out;
  StrictReader Reader;
};

/// Whether well-formed text holds a half of a surrogate pair in its three-byte form (lead byte
/// 0xED, then 0xA0 or more). The converters keep such halves, so that UTF-16 text comes back as it
/// was, but in a plan it is no character at all, and the reader would write it as U+FFFD.
bool HoldsSurrogate(std::string_view text) {
  constexpr char SurrogateLead = '\xED';
  constexpr unsigned char FirstSurrogateContinuation = 0xA0;
  for (std::size_t at = text.find(SurrogateLead);
       at != std::string_view::npos && at + 1 < text.size();
       at = text.find(SurrogateLead, at + 1)) {
    if (static_cast<unsigned char>(text[at + 1]) >= FirstSurrogateContinuation)
      return true;
  }
  return false;
}

}  // namespace

void OpenPlanExchange() {}

Binding::RestResponse RequireSuccess(Binding::RestResponse response) {
  if (response.Status == Success)
    return response;
  const std::string_view body(reinterpret_cast<const char*>(response.Body.data()),
                              std::min(response.Body.size(), Common::MaxErrorTextBytes));
  // The body is the server's own text, and is searched as such when shown.
  throw Common::Error(Code::RestRequestFailed, Common::Utf8ToUtf16(body)).SetSent();
}

LaidOutPlan LayOutPlan(std::string_view body, std::size_t pieceBytes) {
  body = body.substr(0, body.find('\0'));
  if (!Common::IsUtf8(body) || HoldsSurrogate(body))
    Refuse(Msg::PlanNotUtf8);

  std::string out;
  const std::size_t start = SkipBlanks(body, 0);
  // A comment belongs to the value before or after it, as only the reader can tell.
  if (body.size() - start <= pieceBytes || HasSlash(body)) {
    StrictReader reader;
    Json::Value plan = reader.Read(body, 0);
    TrimLineComments(plan);
    LaidOutPlan laidOut{.Text = Json::StyledWriter().write(plan)};
    if (plan.isObject() && plan.isMember(std::string(PlanIdName)))
      laidOut.Id = IdText(plan[std::string(PlanIdName)]);
    return laidOut;
  }
  const std::size_t end = ValueEnd(body, start);
  if (SkipBlanks(body, end) != body.size())
    Refuse(Msg::PlanTextAfterValue);
  PlanLayout layout(pieceBytes, out);
  layout.Write(body.substr(start, end - start), 0);
  out += '\n';
  return {.Text = std::move(out), .Id = std::move(layout.Id)};
}

}  // namespace CommandLine
