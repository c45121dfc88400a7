/*
 * Turns a file's content into the tokens of a command line, from plain text or from XML. All
 * reading goes through ReadContent, so the size limit and Code::CannotReadFile hold for both
 * forms. Text is cut into lines and then into arguments, while XML goes through ReadXml, and its
 * elements are rewritten as the tokens one would have typed.
 */
#include "enterprise/command_line/klt5/parsers/file_arguments.h"

#include <algorithm>

#include "core/common/format.h"
#include "core/common/text_conversion.h"
#include "core/file/whole_file.h"
#include "core/xml/document.h"
#include "enterprise/command_support/utils/argument_text.h"
#include "enterprise/command_support/utils/error_codes.h"
#include "enterprise/command_support/utils/string_utils.h"
#include "messages/command_syntax.h"

namespace CommandLine {
namespace {

using Common::Error;

// The size check stands outside the try block, so its error carries its own message and is not
// nested in a second CannotReadFile.
std::string ReadContent(i_file& file) {
  std::optional<std::string> content;
  try {
    content = FileSystem::ReadUpTo(file, MaxArgumentFileSize);
  } catch (const Error& cause) {
    throw Error(Code::CannotReadFile).SetNested(cause);
  }
  if (!content)
    throw Error(Code::CannotReadFile, Format(Msg::ArgumentFileTooLarge, MaxArgumentFileSize));
  // `*content` is an lvalue, so without the move up to 4 MiB of text would be copied.
  return std::move(*content);
}

std::unique_ptr<Xml::Node> ReadXml(i_file& file) {
  auto [root, position] = Xml::ParseDocument(ReadContent(file));
  if (!root) {
    throw Error(Code::MalformedXmlFile,
                Format(Msg::XmlCommandMalformed, position.Line, position.Column));
  }
  // `root` is a structured binding, which a return statement does not move by itself; the
  // unique_ptr could not be returned without std::move.
  return std::move(root);
}

std::u16string ReadValueAttribute(const Xml::Node& element) {
  return ExpandEnvironmentVariables(element.GetAttribute("value"));
}

// True for version 11, false for version 10 or an empty version; others throw.
bool IsCurrentForm(const Xml::Node& root) {
  const std::u16string version = root.GetAttribute("version");
  if (!version.empty() && version != u"10" && version != u"11")
    throw Error(Code::MalformedXmlFile, Msg::XmlCommandVersionUnknown);
  return version == u"11";
}

}  // namespace

std::vector<std::u16string> ReadArgumentLines(i_file& file) {
  constexpr std::string_view LineEnds = "\r\n";
  const std::string content = ReadContent(file);
  std::vector<std::u16string> lines;
  for (std::size_t start = content.find_first_not_of(LineEnds); start != content.npos;) {
    // For "a\r\n\r\nb", the first pass takes 0 to 1 and the next starts at 5, so runs of line ends
    // give no empty lines. On the last line `end` may be npos: substr then stops at the end of the
    // text, and the next search gives npos, which ends the loop.
    const std::size_t end = content.find_first_of(LineEnds, start);
    lines.push_back(Common::Utf8ToUtf16(std::string_view(content).substr(start, end - start)));
    start = content.find_first_not_of(LineEnds, end);
  }
  return lines;
}

std::vector<std::u16string> LoadTextFileArguments(i_file& file) {
  std::vector<std::u16string> tokens;
  for (const std::u16string& line : ReadArgumentLines(file))
    std::ranges::move(SplitArgumentLine(line), std::back_inserter(tokens));
  return tokens;
}

std::vector<std::u16string> LoadXmlFileArguments(i_file& file) {
  const std::unique_ptr<Xml::Node> root = ReadXml(file);
  const std::u16string command = ReadValueAttribute(*root);
  if (command.empty())
    throw Error(Code::MalformedXmlFile, Msg::XmlCommandHasNoValue);

  const bool isCurrentForm = IsCurrentForm(*root);
  std::vector<std::u16string> tokens =
      isCurrentForm ? Utils::SplitByToken(command, u" ") : std::vector{u'/' + command};
  // Two spaces in a row in the command would otherwise leave an empty token between its words.
  std::erase(tokens, u"");
  const std::u16string_view parameter = isCurrentForm ? u"--{0}={1}" : u"/{0}:{1}";
  // Parameters follow the command in file order.
  for (const auto& child : root->Children)
    tokens.push_back(Common::Format(parameter, child->Name, ReadValueAttribute(*child)));
  return tokens;
}

}  // namespace CommandLine
