#include "command_shared/parsers/command_options.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>

#include "base/common/format.h"
#include "command_shared/parsers/file_arguments.h"
#include "files/file/file_error.h"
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

  /// Counts the members of `text`, read as ReadWrittenValue reads it, and keeps the text as it was
  /// written, taken rather than copied, for the option's consumer to read as its kind says, and
  /// what shows of it, where that differs (CommandTree::Shown).
  void ExtractOptionValues(std::u16string text, std::optional<std::u16string> shown = {}) {
    Count.Add(std::max<std::size_t>(Named([&] { return CountWrittenMembers(text, Form); }), 1));
    // Appended where it stands: an option of many further arguments is not copied for each.
    if (!Option.HasProperty(CommandTree::Written))
      Option.Set(CommandTree::Written, Por::Array{});
    Por::Array& written = Option.GetProperty(CommandTree::Written).As<Por::Array>();
    written.emplace_back(std::move(text));
    const std::size_t before = written.size() - 1;
    if (!shown)
      return;
    if (!Option.HasProperty(CommandTree::Shown))
      Option.Set(CommandTree::Shown, Por::Array{});
    ShownAt::Add(Option.GetProperty(CommandTree::Shown).As<Por::Array>(), before,
                 std::move(*shown));
  }

  /// The value as one text, which is all that was written after its '='.
  std::u16string GetText() const {
    const Por::Unit* written = Option.FindProperty(CommandTree::Written);
    if (!written)
      return u"";
    const std::u16string& text = written->As<Por::Array>().front().As<std::u16string>();
    return Named([&] { return ReadWrittenValue(text, Form); }).Text;
  }

private:
  /// A value of too many members is refused naming its option.
  template <typename Read>
  std::invoke_result_t<Read> Named(Read read) const {
    try {
      return read();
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
};

/// The name of an option as the reader reads it, in lower case: after its dashes and before its
/// first '=', read up to there alone, as its value may be most of a long line.
std::u16string ReadOptionName(std::u16string_view token) {
  return Utils::ToLower(
      Utils::SubstrBeforeAnyOf(Utils::TrimLeadingAnyOf(token, OptionPrefix), ValueSeparator));
}

/// `placed` is where the line's placing put the token: where it is Hidden, the token may be a
/// password that happens to begin with a dash. The option's values, if any, follow its first '=':
/// "--password==pw" is written "=pw". `valueStart` is where they start in the token, none without
/// a '='.
Por::Unit ExtractOption(std::u16string_view token, PlacedWord placed,
                        std::optional<std::size_t>& valueStart) {
  const bool mayBeSecret = placed.Where == Place::Hidden;
  const std::u16string_view body = Utils::TrimLeadingAnyOf(token, OptionPrefix);
  const std::u16string name = ReadOptionName(token);
  if (!Utils::IsIdentifier(name)) {
    const std::u16string shown = mayBeSecret    ? u"*"
                                 : body.empty() ? ShowRefused(token, placed)
                                                : ShowRefusedOptionName(token);
    throw Error(Code::InvalidFormat, Format(Msg::ArgumentInvalid, shown));
  }
  Por::Unit option;
  option.Set(Utils::StartsWithDoubleDash(token) ? CommandTree::Name : CommandTree::Alias, name);
  if (mayBeSecret)
    option.Set(CommandTree::MayBeSecret, true);
  const std::size_t equals = body.find(ValueSeparator);
  valueStart =
      equals == body.npos ? std::nullopt : std::optional(token.size() - body.size() + equals + 1);
  return option;
}

/// What follows the '=' of the token, taken out of it: the token is left empty.
std::u16string TakeValue(std::u16string& token, std::size_t start) {
  std::u16string value = std::exchange(token, std::u16string());
  value.erase(0, start);
  return value;
}

/// A file of parameters: the path that is read, and the text that its refusals quote of it, as
/// the line shows it.
using ArgumentFile = Common::TypedValue;

/// Whether the token is the option that names an argument file: "-f", "--f" or "--file_params", in
/// any letter case, as ExtractOption reads its name.
bool NamesArgumentFile(std::u16string_view token) {
  if (!Utils::StartsWithDash(token))
    return false;
  const std::u16string name = ReadOptionName(token);
  return name == u"f" || (Utils::StartsWithDoubleDash(token) && name == u"file_params");
}

/// Keeps back, in every text shown of the line's run, what the place of a value taken keeps back of
/// it (LinePlacing::KeepBack), the part of `token` from `start`, a word of its own where that is 0;
/// and gives what shows of it, none where it shows as typed. A secret's value shows in no text of
/// the line, but what its request carries beside the password, such as the user name of
/// credentials, is traced: that keeps back what a value of its own would
/// ("--credentials=--password=pw" carries the user "--password=*").
std::optional<std::u16string> KeepBackValue(LinePlacing& placing, std::u16string_view token,
                                            PlacedWord placed, std::size_t start,
                                            ArgumentForm form) {
  std::optional<std::u16string> shown = ShowPlacedValue(token, placed, start);
  placing.KeepBack(token.substr(start), placed.As == Taken::SecretOption ? std::nullopt : shown,
                   form, /*ownWord=*/start == 0);
  return shown;
}

/// Appends the options up to the one that names an argument file, which must be the last, and
/// returns that file. The texts of the values are taken out of `tokens`, each placed as it is
/// taken, and written into the line's placing where `ofLine`: a file's words are not the line's.
std::optional<ArgumentFile> ExtractUpToArgumentFile(std::span<std::u16string> tokens,
                                                    ArgumentForm form, Por::Array& options,
                                                    ValueCount& count, LinePlacing& placing,
                                                    bool ofLine) {
  std::optional<PendingOption> current;
  for (auto token = tokens.begin(); token != tokens.end(); ++token) {
    // The file's words go on where its name stands, which is no value of the option before it:
    // the word that "--password -f=a.txt" awaits is the first of a.txt.
    const bool namesFile = NamesArgumentFile(*token);
    const PlacedWord shown =
        namesFile ? placing.NameFile(*token, ofLine) : placing.Place(*token, ofLine, form);
    // A secret's value may be written as an option ("--password -Qz8"), as its placing tells.
    const bool secretValue = shown.As == Taken::SecretValue;
    if (!Utils::StartsWithDash(*token) || secretValue) {
      // An option written behind a character that shows nothing or a dash of another kind, or a
      // secret's written wrong, is no further value of the one before it: what it was meant to do
      // would be lost without a word, and its value would be sent and shown as the other's. A
      // secret's own value may look like one ("--password \u200Fpw").
      const auto next = std::next(token);
      if (!current ||
          (!secretValue && IsMisplacedOption(*token, next != tokens.end() ? &*next : nullptr)))
        throw Error(Code::StrayValue,
                    Format(Msg::ArgumentNotRecognized, ShowRefused(*token, shown)));
      // What the line keeps back of a value taken, the trace and every text shown keep back: all
      // of it where the line shows none of it, as where it follows a word that may be an option
      // written wrong ("x--pasword pw") or the name of a secret ("new_password pw").
      std::optional<std::u16string> shownValue = KeepBackValue(placing, *token, shown, 0, form);
      current->ExtractOptionValues(TakeValue(*token, 0), std::move(shownValue));
      continue;
    }
    if (options.size() == MaxOptions)
      throw Error(Code::InvalidFormat, Format(Msg::CommandOptionsTooMany, MaxOptions));
    std::optional<std::size_t> valueStart;
    // Shown as a secret's value where it may be one, such as the password that a mistyped
    // "--pasword --s3cr3t" awaits, though only one that a secret's name awaits is read as one.
    Por::Unit option = ExtractOption(*token, shown, valueStart);
    if (!namesFile) {
      current.emplace(options.emplace_back(std::move(option)), form, count);
      if (!valueStart)
        continue;
      // A value written as a name and a value of their own, "--arc=system--password=pw" or
      // "--arc=password:pw", keeps back what the line keeps back of it, wherever it is quoted.
      std::optional<std::u16string> shownValue =
          KeepBackValue(placing, *token, shown, *valueStart, form);
      current->ExtractOptionValues(TakeValue(*token, *valueStart), std::move(shownValue));
      continue;
    }
    const auto next = std::next(token);
    const std::u16string named = next != tokens.end() ? ShowPlaced(*token, shown) : u"";
    PendingOption file(option, form, count);
    // Whatever tells of the file, as its refusal does, quotes it as the line shows it, and keeps
    // back what the line keeps back of it.
    std::optional<std::u16string> shownValue;
    std::u16string writtenValue;
    if (valueStart) {
      shownValue = KeepBackValue(placing, *token, shown, *valueStart, form);
      writtenValue = token->substr(*valueStart);
      file.ExtractOptionValues(TakeValue(*token, *valueStart));
    }
    // What follows would be lost, and a command without it could do far more than was meant.
    if (next != tokens.end()) {
      // A word kept back, as a secret's value may be, shows as '*'.
      throw Error(Code::UnexpectedParameter,
                  Format(Msg::ArgumentAfterFile,
                         ShowRefused(*next, placing.Place(*next, ofLine, form)), named));
    }
    // A path is a single text: "-f=a,b.txt" names the file "a,b.txt". Whatever tells of it keeps
    // back the password of an address that it is written as too.
    std::u16string name = file.GetText();
    placing.KeepAddressPassword(name);
    // As read, without the quotes that it may be written in.
    std::u16string shownName =
        shownValue ? ShowMembers(writtenValue, *shownValue, std::span(&name, 1), form).front()
                   : name;
    return ArgumentFile(Common::TypedText(std::move(name)),
                        Common::ShownValue(std::move(shownName)));
  }
  return std::nullopt;
}

/// Which file an open file is, whatever name it was opened by.
using FileId = std::pair<std::uint64_t, std::uint64_t>;

/// The arguments of the file of parameters, or none when it is one of `filesRead`, which it then
/// joins: a file is known by what it is, and "./a.txt" inside "a.txt" names it again.
std::optional<std::vector<std::u16string>> ReadArgumentFile(const ArgumentFile& named,
                                                            std::set<FileId>& filesRead) {
  const Common::ShownValue& name = named.Shown();
  try {
    const auto folder = FileSystem::OpenCurrentDirectory();
    const auto file = folder->OpenFile(named.Typed(), file_locking::Ranges);
    folder->ThrowIfFailed();
    FileSystem::GetFileIdRequest id;
    file->IOCTL(id);
    file->ThrowIfFailed();
    if (!filesRead.emplace(id.Device, id.Inode).second)
      return std::nullopt;
    return LoadTextFileArguments(*file);
  } catch (const Error& caught) {
    // Its causes name the file as the line shows it too.
    const Error cause = FileSystem::QuotePathsAs(caught, named.Typed(), name.GetText());
    // A line that is refused is no failure to open the file: it names the file and the line.
    if (cause.GetCode() == Code::InvalidFormat)
      throw Error(Code::InvalidFormat, Format(Msg::ArgumentFileLineRefused, name)).SetNested(cause);
    throw Error(Code::CannotReadFile, Format(Msg::CannotOpenFile, name)).SetNested(cause);
  }
}

}  // namespace

void ExtractCommandOptions(std::span<std::u16string> tokens, ArgumentForm form, Por::Array& options,
                           LinePlacing& placing) {
  std::set<FileId> filesRead;
  ValueCount count;
  std::optional<ArgumentFile> file =
      ExtractUpToArgumentFile(tokens, form, options, count, placing, true);
  while (file) {
    std::optional<std::vector<std::u16string>> read = ReadArgumentFile(*file, filesRead);
    if (!read)
      break;
    placing.StartFile();
    file = ExtractUpToArgumentFile(*read, ArgumentForm::Line, options, count, placing, false);
  }
}

}  // namespace CommandLine
