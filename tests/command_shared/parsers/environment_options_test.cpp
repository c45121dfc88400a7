#include "command_shared/parsers/klt5_options_parser_factory.h"
#include "framework/options/option_checks.h"
#include "tests/support/command_line/given_options.h"
#include "tests/support/errors.h"

namespace CommandLine {
namespace {

/// The general options of a line that must have no others.
std::unique_ptr<EnvironmentOptions> Parse(std::string_view line) {
  Testing::GivenOptions given(line);
  auto environment =
      KLT5OptionsParserFactory().CreateEnvironmentOptionsParser(given.Command, given, true);
  CheckUnusedOptions(given);
  return environment;
}

TEST(EnvironmentOptions, DefaultToTheLocalMachine) {
  const auto options = Parse("");
  EXPECT_EQ(options->GetConnectionSettings().Host, u"localhost");
  EXPECT_EQ(options->GetServiceKind(), ServiceKind::ManagedMachine);
  EXPECT_EQ(options->GetOutputFormat(), OutputFormat::Formatted);
  EXPECT_EQ(options->GetLogSettings().Format, LogFormat::Structured);
  EXPECT_FALSE(options->GetRetrySettings());
  EXPECT_FALSE(options->IsProgressEnabled() || options->IsSilentMode() || options->IsAsync() ||
               options->IsRebootRequested() || options->GetConnectionSettings().RenewHashCache);

  // An empty value names no machine, and is not read as localhost either.
  EXPECT_ERROR(0x1510042, Parse("--host="));
  EXPECT_ERROR(0x1510042, Parse("--log="));
}

TEST(EnvironmentOptions, CredentialsBelongToTheOptionBeforeThem) {
  const auto options = Parse(
      "--log=out.txt --credentials=writer,w --log_format=UNSTRUCTURED "
      "--host=srv --renew_hash_cache --credentials=admin,a");
  const auto [host, user, password, renew, shownHost] = options->GetConnectionSettings();
  EXPECT_EQ(host + u' ' + shownHost + u' ' + user + u' ' + password, u"srv srv admin a");
  EXPECT_TRUE(renew);
  const auto [path, writer, writerPassword, format] = options->GetLogSettings();
  EXPECT_EQ(path.Typed() + u' ' + path.Shown().GetText() + u' ' + writer + u' ' + writerPassword,
            u"out.txt out.txt writer w");
  EXPECT_EQ(format, LogFormat::Unstructured);
  // What a message quotes of the log is its path as the line shows it.
  const LogSettings shown = Parse("--log=out\u2014password=w")->GetLogSettings();
  EXPECT_EQ(shown.Path.Typed() + u' ' + shown.Path.Shown().GetText(),
            u"out\u2014password=w out\u2014password=*");

  EXPECT_ERROR(0x1510050, Parse("--credentials=admin,a --host=srv"));
  EXPECT_ERROR(0x1510050, Parse("--host=srv --service=hms --credentials=admin,a"));
}

TEST(EnvironmentOptions, ReadTheirWords) {
  EXPECT_EQ(Parse("--service=HMS")->GetServiceKind(), ServiceKind::ManagementServer);
  EXPECT_EQ(Parse("--service=hsn")->GetServiceKind(), ServiceKind::StorageNode);
  EXPECT_ERROR(0x1510042, Parse("--service="));
  EXPECT_EQ(Parse("--output=RAW")->GetOutputFormat(), OutputFormat::Raw);
  EXPECT_ERROR(0x1512020, Parse("--output=json"));
  EXPECT_EQ(Parse("--output=")->GetOutputFormat(), OutputFormat::Formatted);
  EXPECT_EQ(Parse("--force=no --force_yes")->GetForceAnswer(), u"yes");
  EXPECT_EQ(Parse("--force=no --force_yes=off")->GetForceAnswer(), u"no");
  EXPECT_TRUE(Parse("--progress")->IsProgressEnabled());
  EXPECT_TRUE(Parse("--silent_mode=on")->IsSilentMode());
  EXPECT_TRUE(Parse("--reboot=yes")->IsRebootRequested());
  EXPECT_FALSE(Parse("--async=off")->IsAsync());

  for (const auto* line :
       {"--retry_count=3 --retry_delay=10m", "--retry_delay=10m --retry_count=3"}) {
    const auto retry = Parse(line)->GetRetrySettings().value();
    EXPECT_EQ(retry.Count, 3u) << line;
    EXPECT_EQ(retry.Delay, 600u) << line;
  }
}

TEST(EnvironmentOptions, RefuseBadValuesAndHalvesOfPairs) {
  EXPECT_ERROR(0x151004A, Parse("--retry_count=3 --log_format=structured"));
  EXPECT_ERROR(0x1512010, Parse("--retry_count=3"));
  EXPECT_ERROR(0x1512010, Parse("--retry_delay=3"));
  EXPECT_ERROR(0x1512020, Parse("--retry_count=3 --retry_delay=soon"));
  EXPECT_ERROR(0x1512020, Parse("--log=a --log_format=xml"));
}

TEST(EnvironmentOptions, AreReadOnlyForOurCommandSet) {
  const auto errorFor = [](const Por::Unit& command) {
    Testing::GivenOptions given("");
    return Testing::ErrorOf(
        [&] { KLT5OptionsParserFactory().CreateEnvironmentOptionsParser(command, given, true); });
  };
  Por::Unit command = Por::Composite{};
  EXPECT_EQ(errorFor(command).GetCode(), 0x151000Fu);
  command.Set("CommandName", Por::Composite{});
  EXPECT_EQ(errorFor(command).GetText(), u"Failed to find command set in command structure.");
  command.Set("CommandName.Set", u"42be9e93-01cd-493e-bb5e-b763a24666a0");
  EXPECT_EQ(errorFor(command).GetCode(), 0x151000Eu);
  EXPECT_EQ(errorFor(command).GetText(), u"Invalid command set.");
}

}  // namespace
}  // namespace CommandLine
