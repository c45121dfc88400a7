#include "framework/utils/argument_text.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "base/common/format.h"
#include "base/common/unit_search.h"
#include "files/file/native_name.h"
#include "framework/utils/error_codes.h"
#include "messages/command_utils.h"

namespace CommandLine {
namespace {

using Common::Error;

constexpr auto NotFound = std::u16string_view::npos;
constexpr char16_t Quote = u'"';
constexpr char16_t Separator = u',';

/// The white space of Unicode, and the characters that take no room: the zero-width space, the
/// joiners, the word joiner and the byte order mark, which a name made of them would hide.
constexpr std::u16string_view Blanks =
    u"\t\n\v\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009"
    u"\u200A\u2028\u2029\u202F\u205F\u3000\u200B\u200C\u200D\u2060\uFEFF";

/// What the variable holds, decoded as the program's arguments are: a byte that is no UTF-8 is kept
/// as itself, never made one with another. Empty when it is not set.
std::u16string VariableValue(std::u16string_view name) {
  const std::optional<std::string> native = ToNativeName(name);
  const char* value = native ? std::getenv(native->c_str()) : nullptr;
  return value ? FromNativeName(value) : std::u16string();
}

/// Before one more member is begun, when `members` are there already.
void RequireRoomForMember(std::size_t members) {
  if (members >= MaxArguments)
    throw Error(Code::InvalidFormat, Format(Msg::ValueMembersTooMany, MaxArguments));
}

bool IsEscaped(std::u16string_view text, std::size_t position) {
  return position > 0 && text[position - 1] == u'\\';
}

/// Whether a line's `\"` begins at `position`: a quote that opens nothing, read as one unit.
bool IsEscapedQuote(std::u16string_view text, std::size_t position) {
  return text[position] == u'\\' && position + 1 < text.size() && text[position + 1] == Quote;
}

bool IsGroupingQuote(std::u16string_view text, std::size_t position) {
  return text[position] == Quote && !IsEscaped(text, position);
}

/// Where a member lies in the value's Text.
struct Span {
  std::size_t Start;
  std::size_t End;
};

/// A line's value: each unescaped quote opens or closes a quoted part and goes, `\"` is a quote,
/// and only a comma outside the quoted parts parts the members. Every unit but a part's comma goes
/// into a member as into the text, so the members are cut out of the text once it is whole: a
/// value of some MiB is written once, and grows no copy a unit at a time. With `Build` false,
/// only the members are counted.
template <bool Build>
std::size_t ReadLineValue(std::u16string_view text, WrittenValue& value) {
  if (text.empty())
    return 0;
  std::vector<Span> members{{0, 0}};
  if constexpr (Build)
    value.Text.reserve(text.size());
  std::size_t length = 0;
  const auto add = [&](char16_t unit) {
    if constexpr (Build)
      value.Text += unit;
    ++length;
  };
  bool quoted = false;
  std::size_t count = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsEscapedQuote(text, i)) {
      add(Quote);
      ++i;
    } else if (text[i] == Quote) {
      quoted = !quoted;
    } else if (text[i] == Separator && !quoted) {
      RequireRoomForMember(count++);
      if constexpr (Build) {
        members.back().End = length;
        members.push_back({length + 1, 0});
      }
      add(Separator);
    } else {
      add(text[i]);
    }
  }
  if constexpr (Build) {
    members.back().End = length;
    value.Members.reserve(members.size());
    for (const auto [start, end] : members)
      value.Members.emplace_back(std::u16string_view(value.Text).substr(start, end - start));
  }
  return count;
}

/// Whether `text` is a member in quotes that ends where its closing quote is.
bool IsQuotedMember(std::u16string_view text, std::size_t closing) {
  return closing != NotFound && (closing + 1 == text.size() || text[closing + 1] == Separator);
}

/// A value of the command line: only a member wholly in quotes loses them, and a text wholly in
/// quotes, as a single text reads it. With `Build` false, only the members are counted.
template <bool Build>
std::size_t ReadArgumentValue(std::u16string_view text, WrittenValue& value) {
  if constexpr (Build) {
    const bool isQuoted = text.size() >= 2 && text.front() == Quote &&
                          Common::FindUnit(text, Quote, 1) == text.size() - 1;
    value.Text = isQuoted ? text.substr(1, text.size() - 2) : text;
  }
  std::size_t count = 0;
  const auto add = [&](std::u16string_view member) {
    RequireRoomForMember(count++);
    if constexpr (Build)
      value.Members.emplace_back(member);
  };
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t closing =
        text[position] == Quote ? Common::FindUnit(text, Quote, position + 1) : NotFound;
    if (IsQuotedMember(text, closing)) {
      add(text.substr(position + 1, closing - position - 1));
      position = closing + 1;
    } else {
      const std::size_t end = std::min(Common::FindUnit(text, Separator, position), text.size());
      add(text.substr(position, end - position));
      position = end;
    }
    // The comma after this member: one at the very end leaves an empty member behind it.
    if (position < text.size() && ++position == text.size())
      add({});
  }
  return count;
}

/// The end of the argument that begins at `position`. Throws for a quote that is never closed.
std::size_t FindArgumentEnd(std::u16string_view line, std::size_t position,
                            std::size_t lineOfFile) {
  std::size_t opening = NotFound;
  for (; position < line.size(); ++position) {
    if (line[position] == u' ' && opening == NotFound)
      break;
    if (IsGroupingQuote(line, position))
      opening = opening == NotFound ? position : NotFound;
  }
  if (opening != NotFound && lineOfFile != 0)
    throw Error(Code::InvalidFormat, Format(Msg::QuoteNotClosedInFile, opening + 1, lineOfFile));
  if (opening != NotFound)
    throw Error(Code::InvalidFormat, Format(Msg::QuoteNotClosed, opening + 1));
  return position;
}

/// An option's name as it reads: the quotes before its first '=' go, and one that is left open
/// there opens its value instead.
std::u16string PlainOptionName(std::u16string_view argument) {
  std::size_t equals = argument.find(u'=');
  std::u16string name;
  bool open = false;
  for (std::size_t i = 0; i < std::min(equals, argument.size()); ++i) {
    if (IsGroupingQuote(argument, i))
      open = !open;
    else
      name += argument[i];
  }
  if (equals == NotFound)
    return name;
  // Made once at its size: the value may be most of a long line.
  const std::u16string_view value = argument.substr(equals + 1);
  name.reserve(name.size() + 2 + value.size());
  name.append(u"=").append(open ? u"\"" : u"").append(value);
  return name;
}

bool ReadsAsOption(std::u16string_view argument) {
  const std::size_t start = argument.find_first_not_of(Quote);
  return start != NotFound && argument[start] == u'-';
}

/// Moves `text` up to the end of its first reference into `expanded`, and returns the rest.
std::u16string_view ExpandNextReference(std::u16string_view text, std::u16string& expanded) {
  const std::size_t opening = text.find(u'%');
  const std::size_t name = text.find_first_not_of(u'%', opening);
  const std::size_t closing = text.find(u'%', name);
  if (closing == NotFound) {
    expanded += text;
    return {};
  }

  expanded += text.substr(0, opening);
  // Asked of the text, not of what was put in for a variable before it, which is plain text.
  const bool openingEscaped = IsEscaped(text, opening);
  if (openingEscaped)
    expanded.pop_back();
  expanded += text.substr(opening, closing - opening);

  if (IsEscaped(text, closing)) {
    expanded.back() = u'%';
    return text.substr(closing + 1);
  }
  if (openingEscaped)
    return text.substr(closing);  // That '%' may open the next reference.

  const std::u16string_view variable = text.substr(name, closing - name);
  const std::u16string value = VariableValue(variable);
  if (value.empty())
    expanded += u'%';
  else
    expanded.replace(expanded.size() - variable.size() - 1, NotFound, value);
  return text.substr(closing + 1);
}

}  // namespace

WrittenValue ReadWrittenValue(std::u16string_view text, ArgumentForm form) {
  WrittenValue value;
  if (form == ArgumentForm::Line)
    ReadLineValue<true>(text, value);
  else
    ReadArgumentValue<true>(text, value);
  if (form != ArgumentForm::CommandLine) {
    // A member that is the whole text is the same once expanded: it is copied, not expanded, so
    // that a long expansion is not grown twice at once.
    const bool isWhole = value.Members.size() == 1 && value.Members.front() == value.Text;
    // Only now, once the value is parted: what a variable holds is text, and parts nothing.
    ExpandEnvironmentVariablesIn(value.Text);
    if (isWhole)
      value.Members.front() = value.Text;
    for (std::u16string& member : isWhole ? std::span<std::u16string>() : value.Members)
      ExpandEnvironmentVariablesIn(member);
  }
  return value;
}

std::size_t CountWrittenMembers(std::u16string_view text, ArgumentForm form) {
  WrittenValue none;
  return form == ArgumentForm::Line ? ReadLineValue<false>(text, none)
                                    : ReadArgumentValue<false>(text, none);
}

bool IsPlainValue(std::u16string_view text, ArgumentForm form) {
  return !text.empty() && ReadsAsTyped(text, form) && Common::FindUnit(text, Separator) == NotFound;
}

bool ReadsAsTyped(std::u16string_view text, ArgumentForm form) {
  return text.find_first_of(form == ArgumentForm::CommandLine ? u"\"" : u"\"%") == NotFound;
}

std::vector<std::u16string> Utils::SplitArguments(std::u16string_view line,
                                                  std::size_t lineOfFile) {
  if (const std::size_t nul = line.find(u'\0'); nul != NotFound)
    throw Error(Code::InvalidFormat, Format(Msg::NulInLine, nul + 1));
  std::vector<std::u16string> arguments;
  if (IsBlank(line))
    return arguments;
  for (std::size_t start = line.find_first_not_of(u' '); start != NotFound;) {
    if (arguments.size() == MaxArguments && lineOfFile != 0)
      throw Error(Code::InvalidFormat,
                  Format(Msg::FileLineArgumentsTooMany, MaxArguments, lineOfFile));
    if (arguments.size() == MaxArguments)
      throw Error(Code::InvalidFormat, Format(Msg::LineArgumentsTooMany, MaxArguments));
    const std::size_t end = FindArgumentEnd(line, start, lineOfFile);
    const std::u16string_view argument = line.substr(start, end - start);
    arguments.push_back(ReadsAsOption(argument) ? PlainOptionName(argument)
                                                : std::u16string(argument));
    start = line.find_first_not_of(u' ', end);
  }
  return arguments;
}

static_assert(std::ranges::none_of(Blanks,
                                   [](char16_t unit) { return unit > u' ' && unit < 0x7F; }));

bool IsBlank(std::u16string_view text) {
  // Every blank is a control, the space or beyond ASCII: the rest of ASCII is told at once, for
  // each member of a list of thousands is looked at.
  return std::ranges::all_of(text, [](char16_t unit) {
    return (unit <= u' ' || unit >= 0x7F) && Blanks.find(unit) != Blanks.npos;
  });
}

namespace {

/// FindTypedPlace of a text whose quotes are read already.
std::size_t FindVariablePlace(std::u16string_view typed, std::size_t read) {
  std::u16string expanded;
  for (std::u16string_view text = typed; !text.empty();) {
    const std::size_t at = typed.size() - text.size();
    const std::size_t before = expanded.size();
    const std::size_t opening = std::min(text.find(u'%'), text.size());
    if (read < before + opening || text.find(u'%', opening + 1) == NotFound)
      return std::min(at + (read - before), typed.size());
    text = ExpandNextReference(text, expanded);
    if (read < expanded.size())
      return typed.size() - text.size();
  }
  return typed.size();
}

}  // namespace

std::size_t FindTypedPlace(std::u16string_view typed, std::size_t read, ArgumentForm form) {
  if (form != ArgumentForm::Line)
    return FindVariablePlace(typed, read);
  // A line's quotes go before its variables are put in place: the place is found in the text
  // without them, then where its last unit was typed.
  std::u16string unquoted;
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    if (IsEscapedQuote(typed, i))
      ++i;
    else if (typed[i] == Quote)
      continue;
    unquoted += typed[i];
    ends.push_back(i + 1);
  }
  const std::size_t place = FindVariablePlace(unquoted, read);
  return place == 0 ? 0 : ends[place - 1];
}

std::u16string ExpandEnvironmentVariables(std::u16string_view text) {
  std::u16string expanded;
  while (!text.empty())
    text = ExpandNextReference(text, expanded);
  return expanded;
}

void ExpandEnvironmentVariablesIn(std::u16string& text) {
  // A text without a reference is left where it is, not copied.
  if (text.find(u'%') != NotFound)
    text = ExpandEnvironmentVariables(text);
}

}  // namespace CommandLine
