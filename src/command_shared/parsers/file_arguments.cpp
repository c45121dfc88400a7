#include "command_shared/parsers/file_arguments.h"

#include <algorithm>
#include <utility>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "files/file/native_name.h"
#include "files/file/whole_file.h"
#include "files/xml/document.h"
#include "framework/utils/argument_text.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/string_utils.h"
#include "messages/command_syntax.h"

namespace CommandLine {
namespace {

using Common::Error;

std::string ReadContent(i_file& file) {
  std::optional<std::string> content;
  try {
    content = FileSystem::ReadUpTo(file, MaxArgumentFileSize);
  } catch (const Error& cause) {
    throw Error(Code::CannotReadFile).SetNested(cause);
  }
  if (!content)
    throw Error(Code::CannotReadFile, Format(Msg::ArgumentFileTooLarge, MaxArgumentFileSize));
  return std::move(*content);
}

/// The line breaks in `ends`, a run of CRs and LFs between two lines: a CR LF is one break, and so
/// is an LF or a CR alone.
std::size_t CountBreaks(std::string_view ends) {
  std::size_t breaks = 0;
  for (std::size_t i = 0; i < ends.size(); ++i)
    breaks += ends[i] == '\n' || (ends[i] == '\r' && (i + 1 == ends.size() || ends[i + 1] != '\n'));
  return breaks;
}

struct NumberedLine {
  std::size_t Number;
  std::u16string Text;
};

/// The lines that are not empty, each with its number in the file, from 1, for errors to name.
std::vector<NumberedLine> ReadNumberedLines(i_file& file) {
  constexpr std::string_view LineEnds = "\r\n";
  // The signature that an editor may write first says that the file is UTF-8, as it is read: it is
  // no part of the first line, as it is none of an XML document.
  constexpr std::string_view Utf8Signature = "\xEF\xBB\xBF";
  const std::string content = ReadContent(file);
  std::vector<NumberedLine> lines;
  std::size_t number = 1;
  std::size_t end = content.starts_with(Utf8Signature) ? Utf8Signature.size() : 0;
  for (std::size_t start = content.find_first_not_of(LineEnds, end); start != content.npos;) {
    number += CountBreaks(std::string_view(content).substr(end, start - end));
    end = content.find_first_of(LineEnds, start);
    const std::string_view line = std::string_view(content).substr(start, end - start);
    // It would cut the line there, and what follows would be lost without a word.
    if (const std::size_t nul = line.find('\0'); nul != line.npos) {
      const std::size_t character = FromNativeName(line.substr(0, nul)).size() + 1;
      throw Error(Code::InvalidFormat, Format(Msg::NulInFileLine, number, character));
    }
    // Decoded as the program's arguments are, so that a byte that is no UTF-8 is the same value
    // here as there, and two such bytes stay two values.
    lines.push_back({number, FromNativeName(line)});
    start = content.find_first_not_of(LineEnds, end);
  }
  return lines;
}

std::unique_ptr<Xml::Node> ReadXml(i_file& file) {
  // A person writes it: "/srv/out  dir" is a path of two blanks, and " 11" no version. A
  // reference names a character that the document may hold, as its text does: "&#xD800;" is no
  // more text than the bytes of one.
  auto [root, position] =
      Xml::ParseDocument(ReadContent(file), {.ValuesAsWritten = true, .XmlCharactersOnly = true});
  if (!root) {
    throw Error(Code::MalformedXmlFile,
                Format(Msg::XmlCommandMalformed, position.Line, position.Column));
  }
  return std::move(root);
}

/// The attribute "value" as it is written, taken out of the element rather than copied: its
/// %NAME% is for the reader of the option's value. It holds no NUL: "&#0;" is no character of a
/// document.
std::u16string TakeValueAttribute(Xml::Node& element) {
  const auto found = element.Attributes.find("value");
  return found == element.Attributes.end() ? std::u16string() : std::exchange(found->second, {});
}

/// "--name=value", made once at its size: the value may be some MiB. Carried as the same bytes
/// are on the command line, so that a character of U+F880-U+F8FF is itself, not a byte.
std::u16string MakeOption(std::string_view name, std::u16string_view value) {
  std::u16string option = u"--" + Common::Utf8ToUtf16(name) + u"=";
  option.reserve(option.size() + value.size());
  return FromUtf8Text(std::move(option.append(value)));
}

/// The words of the command. Their %NAME% is expanded inside each word once they are parted, as the
/// words of a line are (ArgumentForm::Document).
std::vector<std::u16string> ReadCommandWords(std::u16string_view command) {
  std::vector<std::u16string> words = Utils::SplitByToken(command, u" ");
  std::erase(words, u"");
  for (std::u16string& word : words)
    word = FromUtf8Text(std::move(word));
  return words;
}

bool IsCurrentForm(const Xml::Node& root) {
  const std::u16string version = root.GetAttribute("version");
  if (!version.empty() && version != u"10" && version != u"11")
    throw Error(Code::MalformedXmlFile, Msg::XmlCommandVersionUnknown);
  return version == u"11";
}

}  // namespace

std::vector<std::vector<std::u16string>> LoadCommandLines(i_file& file) {
  std::vector<std::vector<std::u16string>> commands;
  for (auto& [number, text] : ReadNumberedLines(file)) {
    // Each text is let go once it is split, so that a long line is held twice at most.
    if (std::vector<std::u16string> arguments =
            Utils::SplitArguments(std::exchange(text, {}), number);
        !arguments.empty())
      commands.push_back(std::move(arguments));
  }
  return commands;
}

std::vector<std::u16string> LoadTextFileArguments(i_file& file) {
  std::vector<std::u16string> tokens;
  for (auto& [number, text] : ReadNumberedLines(file)) {
    std::ranges::move(Utils::SplitArguments(std::exchange(text, {}), number),
                      std::back_inserter(tokens));
    if (tokens.size() > MaxArguments)
      throw Error(Code::InvalidFormat, Format(Msg::FileArgumentsTooMany, MaxArguments, number));
  }
  return tokens;
}

std::vector<std::u16string> LoadXmlFileArguments(i_file& file) {
  const std::unique_ptr<Xml::Node> root = ReadXml(file);
  const std::u16string command = TakeValueAttribute(*root);
  // Blanks name no command, as an empty value names none.
  if (IsBlank(command))
    throw Error(Code::MalformedXmlFile, Msg::XmlCommandHasNoValue);

  const bool isCurrentForm = IsCurrentForm(*root);
  std::vector<std::u16string> tokens =
      isCurrentForm ? ReadCommandWords(command)
                    : std::vector{u'/' + ExpandEnvironmentVariables(command)};
  for (const auto& child : root->Children) {
    const std::u16string value = TakeValueAttribute(*child);
    // The older form is for another syntax, which gets it expanded as it always did.
    tokens.push_back(isCurrentForm ? MakeOption(child->Name, value)
                                   : Common::Format(u"/{0}:{1}", child->Name,
                                                    ExpandEnvironmentVariables(value)));
  }
  return tokens;
}

}  // namespace CommandLine
