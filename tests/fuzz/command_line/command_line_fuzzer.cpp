// The input is a command line, with one argument on each line.

#include <algorithm>
#include <set>
#include <span>

#include "base/common/text_conversion.h"
#include "command_shared/parsers/klt5_command_syntax.h"
#include "command_shared/parsers/klt5_environment_options_parser.h"
#include "data/por/dump.h"
#include "framework/options/archive_option.h"
#include "framework/options/backup_attributes_option.h"
#include "framework/options/disk_backup_source_option.h"
#include "framework/options/filter_options.h"
#include "framework/options/hsz_size_option.h"
#include "framework/options/staging_option.h"
#include "framework/options/value_options.h"
#include "framework/options/vm_options.h"
#include "framework/options/volume_mount_point_option.h"
#include "framework/utils/command_tree.h"
#include "framework/utils/secret_arguments.h"
#include "framework/utils/string_utils.h"
#include "framework/utils/trace_utils.h"
#include "host/options/parsed_options.h"
#include "tests/fuzz/support/target.h"
#include "tests/support/placing/raw_command.h"
#include "tests/support/temporary_folder.h"

using namespace CommandLine;
using Fuzz::UnlessRefused;

namespace {

constexpr std::u16string_view Secret = u"\uFFFF\u0001hush";

bool NamesArgumentFile(std::u16string_view token) {
  const auto name = Utils::LeadingIdentifier(Utils::TrimLeadingAnyOf(token, u"-"));
  return Utils::StartsWithDash(token) &&
         (Utils::EqualsIgnoreCase(name, u"f") || Utils::EqualsIgnoreCase(name, u"file_params"));
}

/// Takes the place of whichever file the input names. It names itself again.
const std::u16string& GetArgumentFileOption() {
  static const Testing::TemporaryFolder folder;
  static const std::u16string option = Common::Utf8ToUtf16(
      "-f=" + folder.Write("more", "--arc=filed\n\"-f=" + folder / "more" + '"'));
  return option;
}

std::vector<std::u16string> ToArguments(std::string_view input) {
  auto tokens = Utils::SplitByToken(Common::Utf8ToUtf16(input), u"\n");
  std::ranges::replace_if(tokens, NamesArgumentFile, GetArgumentFileOption());
  return tokens;
}

bool Shows(std::span<const std::u16string> tokens) {
  if (RenderRawCommand(tokens).find(Secret) != Secret.npos)
    return true;
  return std::ranges::any_of(MaskEachArgument(tokens), [](const std::u16string& shown) {
    return shown.find(Secret) != Secret.npos;
  });
}

/// Parses the line as a command that takes a few options, "include" with further values, and tells
/// whether its placing shows the secret anywhere: in the line shown, its words one by one, the
/// texts of its options or the trace's tree.
bool ShowsWhenParsed(std::span<const std::u16string> tokens) {
  static const std::set<std::u16string> taken = {u"include", u"arc", u"loc", u"password", u"f"};
  std::vector<std::u16string> line(tokens.begin(), tokens.end());
  Por::Unit command;
  try {
    command = KLT5CommandSyntax().Take(line, ArgumentForm::CommandLine, [](const Por::Unit&) {
      return LineNames{
          .IsTaken = [](std::u16string_view name) { return taken.contains(std::u16string(name)); },
          .CommandWords = 2,
          .TakesFurther = [](std::u16string_view name) { return name == u"include"; }};
    });
  } catch (const Common::Error&) {
    return false;  // Refused: nothing of it is shown but the refusal, which the syntax tests hold.
  }
  // Each word as placed stands in the line shown, in its turn.
  const std::u16string& shown = command.Get<std::u16string>(CommandTree::RawCommand);
  std::size_t cursor = 0;
  for (const std::u16string& word : ShowLineWords(tokens, command)) {
    if (word.find(Secret) != Secret.npos)
      return true;
    const std::size_t at = shown.find(word, cursor);
    Fuzz::Require(at != shown.npos, "the line shown holds each word as placed");
    cursor = at + word.size();
  }
  return shown.find(Secret) != Secret.npos ||
         Por::Util::DumpUnit(CopyAsPlaced(command)).find(Secret) != Secret.npos;
}

/// Whatever stands before, between or in place of the dashes of a secret option, the input's
/// first line among them, and whatever came before it on the line, its value is shown nowhere.
void CheckMasking(const std::vector<std::u16string>& tokens) {
  // The console keeps a line as typed where no word of it shows otherwise.
  LinePlacing placing({}, AllWords, {});
  for (const std::u16string& token : tokens)
    placing.Place(token, /*ofLine=*/true);
  if (placing.TakeWords().empty())
    Fuzz::Require(MaskEachArgument(tokens) == tokens, "a line said to hold no secret is masked");
  if (Shows(tokens))
    return;
  std::u16string around = tokens.empty() ? std::u16string() : tokens.front();
  std::erase(around, u'=');
  // Letters run on into the name with no dashes in front: where the word stands decides, not how
  // its letters run.
  const std::u16string runOn =
      around.substr(std::min(around.find_first_not_of(u'-'), around.size()));
  const std::u16string secret(Secret);
  const std::vector<std::u16string> tails[] = {
      // A secret's value, after its option's '=' or as the next word.
      {u"--password", secret},
      {u"-" + around + u"-password=" + secret},
      // Inside the value of an option, or a word, behind a "--" and then a '='.
      {around + u"--password=" + secret},
      {u"--arc=" + around + u"--" + runOn + u"password=" + secret},
      // A further word after the value of an option, however its letters run.
      {u"--arc=x", runOn + u"password=" + secret},
      {u"--arc=x", runOn + u"password", secret},
      {around + u"--password", secret},
  };
  // A list's value after one that may name a secret's option, where the command is known.
  const std::vector<std::u16string> listTails[] = {
      {u"--include", runOn + u"new_password", secret},
      {u"--include=/a," + runOn + u"password", secret},
      {u"--include=/a", u"/b", u"new_password", secret},
      {u"--include=/a", u"PASSWORD:" + secret},
      // A member inside one value, whatever members come before it.
      {u"--include=" + runOn + u",/new_password," + secret},
      {u"--include=" + runOn + u",PASSWORD:" + secret + u",/b"},
      {u"--arc=" + around + u"\u2014password=" + secret},
  };
  for (const std::vector<std::u16string>& tail : tails) {
    std::vector<std::u16string> line = tokens;
    line.insert(line.end(), tail.begin(), tail.end());
    Fuzz::Require(!Shows(line), "nothing in front of a password makes it show");
  }
  for (const std::vector<std::u16string>& tail : listTails) {
    std::vector<std::u16string> line = {u"backup", u"file"};
    line.insert(line.end(), tail.begin(), tail.end());
    Fuzz::Require(!ShowsWhenParsed(line), "nothing in front of a list's password makes it show");
  }
}

/// Each by itself, so that one bad value does not hide the others.
template <typename Option, typename Use>
void Take(OptionSource& source, Option&& option, Use use) {
  UnlessRefused([&] {
    Consume(source, option);
    use(option);
  });
}

template <typename... Options>
void TakeEach(OptionSource& source, Options&&... options) {
  (Take(source, options, [](const auto&) {}), ...);
}

void TakeCommandOptions(OptionSource& source) {
  TakeEach(source, CommonArchiveOption(), DiskBackupSourceOption(), HszSizeOption(), VMOption(),
           VMServerOptionWithCredentials(), VolumeMountPointOption(), QWordOption("count"),
           GuidListOption("id"), StrictGuidOption("plan"), SizeListOption("size"));
  Take(source, CommonLocationOption("loc"), [](const LocationOption& location) {
    location.GetKind();
    location.GetLogon();
  });
  Take(source, StagingOption(), [](const auto& staging) { staging.GetStagingLocations(); });
  Take(source, TextListOption("filter_date"), ValidateDateOption);
  Take(source, BackupAttributesOption(), [](const auto& given) {
    ConfigurationManagement::BackupConfiguration settings;
    ApplyBackupAttributes(given, settings);
  });
}

}  // namespace

void Fuzz::TestOneInput(std::string_view input) {
  const std::vector<std::u16string> tokens = ToArguments(input);
  CheckMasking(tokens);
  UnlessRefused([&] {
    const Por::Unit command = KLT5CommandSyntax().Parse(tokens, ArgumentForm::CommandLine);
    CopyAsPlaced(command);

    ParsedOptions options(command);
    const KLT5EnvironmentOptionsParser environment(options, true);
    options.SetEnvironmentOptions(environment);
    TakeCommandOptions(options);
  });
}
