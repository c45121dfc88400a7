#include "enterprise/command_support/utils/argument_text.h"

#include "core/common/text_conversion.h"

namespace CommandLine {
namespace {

constexpr auto NotFound = std::u16string_view::npos;

bool IsEscaped(std::u16string_view text, std::size_t position) {
  return position > 0 && text[position - 1] == u'\\';
}

bool IsGroupingQuote(std::u16string_view text, std::size_t position) {
  return text[position] == u'"' && !IsEscaped(text, position);
}

/// The end of the double-quoted member of a list that opens at `position`, after its closing quote,
/// if the quotes are what keeps a comma in it: `"pa,ss"` in `--password="pa,ss",encrypted`. Such a
/// pair is left for the reader of the option's values, which would otherwise part the value at the
/// comma. NotFound for any other quote.
std::size_t FindQuotedMemberEnd(std::u16string_view text, std::size_t position) {
  if (!IsGroupingQuote(text, position))
    return NotFound;
  const bool opensMember = position == 0 ? !text.substr(1).starts_with(u'-')
                                         : text[position - 1] == u'=' || text[position - 1] == u',';
  const std::size_t closing = text.find(u'"', position + 1);
  if (!opensMember || closing == NotFound || IsEscaped(text, closing))
    return NotFound;
  const std::u16string_view member = text.substr(position + 1, closing - position - 1);
  const bool endsMember = closing + 1 == text.size() || text[closing + 1] == u',';
  return endsMember && member.find(u',') != member.npos ? closing + 1 : NotFound;
}

/// The end of the argument that begins at `position`.
std::size_t FindArgumentEnd(std::u16string_view line, std::size_t position) {
  for (bool quoted = false; position < line.size(); ++position) {
    if (line[position] == u' ' && !quoted)
      break;
    quoted ^= IsGroupingQuote(line, position);
  }
  return position;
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
  const bool openingEscaped = expanded.ends_with(u'\\');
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
  const std::u16string value = Common::GetEnvironmentVariableUtf16(variable);
  if (value.empty())
    expanded += u'%';
  else
    expanded.replace(expanded.size() - variable.size() - 1, NotFound, value);
  return text.substr(closing + 1);
}

}  // namespace

bool Utils::HasOpenQuote(std::u16string_view text) {
  bool open = false;
  for (std::size_t i = 0; i < text.size(); ++i)
    open ^= IsGroupingQuote(text, i);
  return open;
}

std::u16string Utils::Unquote(std::u16string_view text) {
  std::u16string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (const std::size_t end = FindQuotedMemberEnd(text, i); end != NotFound) {
      plain += text.substr(i, end - i);
      i = end - 1;
    } else if (text[i] != u'"') {
      plain += text[i];
    } else if (IsEscaped(text, i)) {
      plain.back() = u'"';
    }
  }
  return plain;
}

std::vector<std::u16string> Utils::SplitArguments(std::u16string_view line) {
  std::vector<std::u16string> arguments;
  for (std::size_t start = line.find_first_not_of(u' '); start != NotFound;) {
    const std::size_t end = FindArgumentEnd(line, start);
    arguments.push_back(Unquote(line.substr(start, end - start)));
    start = line.find_first_not_of(u' ', end);
  }
  return arguments;
}

std::u16string ExpandEnvironmentVariables(std::u16string_view text) {
  std::u16string expanded;
  while (!text.empty())
    text = ExpandNextReference(text, expanded);
  return expanded;
}

std::vector<std::u16string> SplitArgumentLine(std::u16string_view line) {
  return Utils::SplitArguments(ExpandEnvironmentVariables(line));
}

}  // namespace CommandLine
