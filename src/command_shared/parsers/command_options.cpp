#include "command_shared/parsers/command_options.h"

#include <algorithm>
#include <optional>
#include <set>

#include "base/common/format.h"
#include "command_shared/parsers/file_arguments.h"
#include "files/file/file_system.h"
#include "files/file/io_request.h"
#include "framework/utils/argument_text.h"
#include "framework/utils/command_tree.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/secret_arguments.h"
#include "framework/utils/string_utils.h"
#include "messages/command_syntax.h"
#include "messages/command_utils.h"

namespace CommandLine {
namespace {

using Common::Error;

constexpr std::u16string_view OptionPrefix = u"-";
constexpr std::u16string_view ValueSeparator = u"=";

Por::Array& ValuesOf(Por::Unit& option) {
  return option.GetProperty(CommandTree::Values).As<Por::Array>();
}

/// The values of all the options of one command, held to MaxArguments.
class ValueCount {
public:
  void Add(std::size_t count) {
    Count += count;
    if (Count > MaxArguments)
      throw Error(Code::InvalidFormat, Format(Msg::CommandValuesTooMany, MaxArguments));
  }

private:
  std::size_t Count = 0;
};

/// An option being read, and its value texts as they were written.
class PendingOption {
public:
  PendingOption(Por::Unit& option, ArgumentForm form, ValueCount& count)
    : Option(option), Form(form), Count(count) {
    if (form != ArgumentForm::CommandLine)
      Option.Set(CommandTree::Form, form == ArgumentForm::Line ? u"Line" : u"Document");
  }

  /// Appends the values of `text`, read by ReadWrittenValue, and keeps the text as it was written,
  /// for the option's consumer to read as its kind says.
  void ExtractOptionValues(std::u16string_view text) {
    WrittenValue value = ReadValue(text);
    Count.Add(std::max<std::size_t>(value.Members.size(), 1));
    // Moved where nothing is trimmed: an option may be written with thousands of members.
    Por::Array& values = ValuesOf(Option);
    for (std::u16string& member : value.Members) {
      const std::u16string_view kept = Utils::TrimLeadingAnyOf(member, ValueSeparator);
      if (kept.empty())
        continue;
      if (kept.size() == member.size())
        values.emplace_back(std::move(member));
      else
        values.emplace_back(std::u16string(kept));
    }
    if (!First)
      First = std::u16string(text);
    // Appended where it stands: an option of many further arguments is not copied for each.
    if (!Option.HasProperty(CommandTree::Written))
      Option.Set(CommandTree::Written, Por::Array{});
    Option.GetProperty(CommandTree::Written).As<Por::Array>().emplace_back(std::u16string(text));
  }

  /// The value as one text, which is all that was written after its '='.
  std::u16string GetText() const { return First ? ReadValue(*First).Text : u""; }

private:
  /// A value of too many members is refused naming its option.
  WrittenValue ReadValue(std::u16string_view text) const {
    try {
      return ReadWrittenValue(text, Form);
    } catch (const Error& cause) {
      throw Error(
          Code::InvalidFormat,
          Format(Msg::OptionMembersTooMany,
                 Option.GetOr<std::u16string>(
                     CommandTree::Name, Option.GetOr<std::u16string>(CommandTree::Alias, u"")),
                 MaxArguments))
          .SetNested(cause);
    }
  }

  Por::Unit& Option;
  const ArgumentForm Form;
  ValueCount& Count;
  std::optional<std::u16string> First;
};

/// `mayBeSecret`: the token may be a password that happens to begin with a dash. The option's
/// values, if any, follow its first '=': "--password==pw" is written "=pw".
Por::Unit ExtractOption(std::u16string_view token, bool mayBeSecret,
                        std::optional<std::u16string_view>& valueText) {
  const std::u16string_view body = Utils::TrimLeadingAnyOf(token, OptionPrefix);
  const std::u16string name = Utils::SplitNameValue(body, ValueSeparator).Name;
  if (!Utils::IsIdentifier(name)) {
    const std::u16string shown = mayBeSecret ? u"*" : MaskArgument(body.empty() ? token : name);
    throw Error(Code::InvalidFormat, Format(Msg::ArgumentInvalid, shown));
  }
  Por::Unit option;
  option.Set(Utils::StartsWithDoubleDash(token) ? CommandTree::Name : CommandTree::Alias, name);
  option.Set(CommandTree::Values, Por::Array{});
  if (mayBeSecret)
    option.Set(CommandTree::MayBeSecret, true);
  const std::size_t equals = body.find(ValueSeparator);
  valueText = equals == body.npos ? std::nullopt : std::optional(body.substr(equals + 1));
  return option;
}

bool IsArgumentFileOption(const Por::Unit& option) {
  return MatchesOption(option, "file_params", "f") || MatchesOption(option, "f");
}

/// Appends the options up to the one that names an argument file, which must be the last, and
/// returns that name.
std::optional<std::u16string> ExtractUpToArgumentFile(std::span<const std::u16string> tokens,
                                                      ArgumentForm form, Por::Array& options,
                                                      ValueCount& count) {
  std::optional<PendingOption> current;
  SecretTracker secrets;
  for (auto token = tokens.begin(); token != tokens.end(); ++token) {
    const bool mayBeSecret = secrets.IsSecretValue(*token);
    if (!Utils::StartsWithDash(*token)) {
      if (!current)
        throw Error(Code::StrayValue, Format(Msg::ArgumentNotRecognized, MaskArgument(*token)));
      current->ExtractOptionValues(*token);
      continue;
    }
    if (options.size() == MaxOptions)
      throw Error(Code::InvalidFormat, Format(Msg::CommandOptionsTooMany, MaxOptions));
    std::optional<std::u16string_view> valueText;
    Por::Unit option = ExtractOption(*token, mayBeSecret, valueText);
    if (!IsArgumentFileOption(option)) {
      current.emplace(options.emplace_back(std::move(option)), form, count);
      if (valueText)
        current->ExtractOptionValues(*valueText);
      continue;
    }
    PendingOption file(option, form, count);
    if (valueText)
      file.ExtractOptionValues(*valueText);
    // What follows would be lost, and a command without it could do far more than was meant.
    if (const auto next = std::next(token); next != tokens.end()) {
      const std::u16string shown = secrets.IsSecretValue(*next) ? u"*" : MaskArgument(*next);
      throw Error(Code::UnexpectedParameter,
                  Format(Msg::ArgumentAfterFile, shown, MaskArgument(*token)));
    }
    // A path is a single text: "-f=a,b.txt" names the file "a,b.txt".
    return file.GetText();
  }
  return std::nullopt;
}

/// Which file an open file is, whatever name it was opened by.
using FileId = std::pair<std::uint64_t, std::uint64_t>;

/// The arguments of the file of parameters, or none when it is one of `filesRead`, which it then
/// joins: a file is known by what it is, and "./a.txt" inside "a.txt" names it again.
std::optional<std::vector<std::u16string>> ReadArgumentFile(const std::u16string& name,
                                                            std::set<FileId>& filesRead) {
  try {
    const auto folder = FileSystem::OpenCurrentDirectory();
    const auto file = folder->OpenFile(name, file_locking::Ranges);
    folder->ThrowIfFailed();
    FileSystem::GetFileIdRequest id;
    file->IOCTL(id);
    file->ThrowIfFailed();
    if (!filesRead.emplace(id.Device, id.Inode).second)
      return std::nullopt;
    return LoadTextFileArguments(*file);
  } catch (const Error& cause) {
    // A line that is refused is no failure to open the file: it names the file and the line.
    if (cause.GetCode() == Code::InvalidFormat)
      throw Error(Code::InvalidFormat, Format(Msg::ArgumentFileLineRefused, name)).SetNested(cause);
    throw Error(Code::CannotReadFile, Format(Msg::CannotOpenFile, name)).SetNested(cause);
  }
}

}  // namespace

void ExtractCommandOptions(std::span<const std::u16string> tokens, ArgumentForm form,
                           Por::Array& options) {
  std::set<FileId> filesRead;
  ValueCount count;
  std::optional<std::u16string> file = ExtractUpToArgumentFile(tokens, form, options, count);
  while (file) {
    const std::optional<std::vector<std::u16string>> read = ReadArgumentFile(*file, filesRead);
    if (!read)
      break;
    file = ExtractUpToArgumentFile(*read, ArgumentForm::Line, options, count);
  }
}

}  // namespace CommandLine
