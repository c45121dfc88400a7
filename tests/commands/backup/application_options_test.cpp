/*
 * Checks how the application-aware options of a backup line end up in the specific parameters of
 * the protection settings. The fixture gives Settings a unit that already holds a backup type, so
 * each test can see whether earlier content survives. Apply parses a line and applies it to
 * Settings, and Parameters reads the unit back. Settings lives as long as the test, so a second
 * line in one test works on what the first one left.
 */
#include "commands/backup/common/application_options.h"

#include <gmock/gmock.h>

#include "tests/support/command_line/given_options.h"
#include "tests/support/errors.h"
#include "types/protection_parameters.h"

namespace CommandLine::BackupCommand {
namespace {

using Gtob::Dto::ApplicationProtectionParameters;
using testing::ElementsAre;

class ApplicationOptions : public testing::Test {
protected:
  ApplicationOptions() {
    Gtob::Dto::SpecificProtectionParameters earlier;
    earlier.SetBackupType(u"gct::disks");
    Settings.SpecificParameters = Por::Share(earlier.CloneUnit());
  }

  /// The parameters after the options, or the error.
  Common::Error Apply(std::string_view line) {
    // Only the applying step runs inside ErrorOf, so an error thrown while the options are
    // consumed escapes to the test instead of being returned.
    Testing::GivenOptions given(line);
    ApplicationAwareOption options;
    Consume(given, options);
    return Testing::ErrorOf([&] { ApplyApplicationOptions(options, Settings); });
  }

  ApplicationProtectionParameters Parameters() const {
    return ApplicationProtectionParameters(Por::Unit(*Settings.SpecificParameters));
  }

  Gtob::Dto::ProtectionOptions Settings;
};

TEST_F(ApplicationOptions, NamesTheApplicationsByTheirIdsInTheOrderGiven) {
  // The expected ids belong to exchange, ad and mssql in turn, so a result sorted by name, with ad
  // first, would fail.
  ASSERT_FALSE(Apply("--application_aware --applications=exchange,ad,mssql"));
  EXPECT_THAT(Parameters().GetApplications(), ElementsAre("9127E80B-C6C3-4bbf-817D-517E4CE428FC",
                                                          "017131FD-ABB7-4B39-8C5A-6F0A8EB70966",
                                                          "BC3DA61F-A909-4A22-852E-81B3D92A4B94"));
  EXPECT_FALSE(Parameters().GetIgnoreApplicationBackupErrors());
  EXPECT_EQ(Parameters().GetBackupType(), u"gct::disks");
}

TEST_F(ApplicationOptions, IgnoresApplicationErrorsOnlyWhenAskedTo) {
  // The cases share one Settings, so the last line, coming after two that gave true, also shows
  // that =off replaces an earlier true.
  const std::pair<std::string, bool> cases[] = {
      {"--application_aware", false},
      {"--application_aware --ignore_app_errors", true},
      {"--application_aware --ignore_app_errors=on", true},
      {"--application_aware --ignore_app_errors=off", false}};
  for (const auto& [line, ignored] : cases) {
    ASSERT_FALSE(Apply(line));
    EXPECT_EQ(Parameters().GetIgnoreApplicationBackupErrors(), ignored) << line;
    EXPECT_FALSE(Parameters().HasApplications()) << line;
    EXPECT_EQ(Parameters().GetBackupType(), u"gct::disks") << line;
  }
}

TEST_F(ApplicationOptions, WithoutTheGroupKeepsTheVeryUnit) {
  const Por::SharedUnit before = Settings.SpecificParameters;
  ASSERT_FALSE(Apply(""));
  EXPECT_EQ(Settings.SpecificParameters, before);
}

TEST_F(ApplicationOptions, RefusesAnUnknownNameAndKeepsTheParameters) {
  // MSSQL and Ad differ from accepted names only in case and are refused. Each line has the valid
  // ad first, so the comparison with the earlier unit shows that a refused line leaves neither
  // that name nor the error switch behind.
  const Por::SharedUnit before = Settings.SpecificParameters;
  // An unknown name is quoted as the line shows it, which keeps back what follows a secret's name.
  const std::pair<std::string, std::u16string> cases[] = {{"MSSQL", u"MSSQL"},
                                                          {"mysql", u"mysql"},
                                                          {"Ad", u"Ad"},
                                                          {"x--password=pw", u"x--password=*"}};
  for (const auto& [name, shown] : cases) {
    const Common::Error failure =
        Apply("--application_aware --ignore_app_errors --applications=ad," + name);
    EXPECT_EQ(failure.GetCode(), 0x1512035u) << name;
    EXPECT_EQ(failure.GetText(), u"Unknown application '" + shown + u"'.");
    EXPECT_EQ(Settings.SpecificParameters, before);
  }
}

}  // namespace
}  // namespace CommandLine::BackupCommand
