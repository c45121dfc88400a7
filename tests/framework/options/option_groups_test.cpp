#include "framework/options/application_aware_option.h"
#include "framework/options/bool_options.h"
#include "framework/options/disk_backup_source_option.h"
#include "framework/options/vm_options.h"
#include "framework/options/volume_mount_point_option.h"
#include "tests/framework/options/read_options.h"

namespace CommandLine {
namespace {

using namespace Testing;
using testing::ElementsAre;

/// The letters of those of --a, --b and --c that a group of the three takes.
template <typename Group>
std::string TakenBy(std::string_view line) {
  FlagOption a("a"), b("b"), c("c");
  Group group(a, b, c);
  GivenOptions given(line);
  Consume(given, group);
  return std::string(a.IsGiven() ? "a" : "") + (b.IsGiven() ? "b" : "") + (c.IsGiven() ? "c" : "");
}

template <typename Option>
std::string ComplaintOf(std::string_view line) {
  return FailureOf([&] {
    Option option;
    Read(line, option);
    option.Validate();
  });
}

TEST(CompositeOptions, DifferInTheOrderThatTheyAccept) {
  const struct {
    const char *Line, *FirstRequired, *Alternative, *Unordered;
  } cases[] = {
      {"--a --b --c", "abc", "abc", "abc"}, {"--other --a --c", "ac", "ac", "ac"},
      {"--b --c", "", "bc", "bc"},          {"--b --a", "a", "b", "ab"},
      {"--a --c --b", "ac", "ac", "abc"},   {"--a --other --b", "a", "ab", "ab"},
      {"--a --a --b", "a", "ab", "ab"},     {"--c --other --a", "a", "ac", "ac"},
  };
  for (const auto& [line, firstRequired, alternative, unordered] : cases) {
    EXPECT_EQ(TakenBy<FirstRequiredCompositeOption>(line), firstRequired) << line;
    EXPECT_EQ(TakenBy<AlternativeCompositeOption>(line), alternative) << line;
    EXPECT_EQ(TakenBy<UnorderedCompositeOption>(line), unordered) << line;
  }

  FirstRequiredCompositeOption empty;
  EXPECT_ERROR(0x1510050, Read("--a", empty));
}

// A general option of the run, which the run took before the command's options were offered,
// closes no group that it stands in: "--loc --output --arc" names one archive. Any other option
// that the group does not take closes it, as before.
TEST(CompositeOptions, FirstRequiredTakesItsMembersAroundAGeneralOption) {
  const struct {
    const char *Line, *Taken;
  } cases[] = {
      {"--a --general --b --c", "abc"},   {"--a --b --general --log --c", "abc"},
      {"--general --a --b", "ab"},        {"--a --other --b", "a"},
      {"--a --general --other --b", "a"}, {"--a --c --general --b", "ac"},
  };
  for (const auto& [line, taken] : cases) {
    FlagOption a("a"), b("b"), c("c");
    FirstRequiredCompositeOption group(a, b, c);
    GivenOptions given(line);
    FlagOption general("general"), log("log");
    Consume(given, general, log);
    given.Options.SetEnvironmentOptions(given.Environment);
    Consume(given, group);
    EXPECT_EQ(
        std::string(a.IsGiven() ? "a" : "") + (b.IsGiven() ? "b" : "") + (c.IsGiven() ? "c" : ""),
        taken)
        << line;
  }
}

TEST(DiskBackupSourceOption, TakesDisksOnlyBeforeVolumes) {
  DiskBackupSourceOption source, reversed;
  Read("--disk=1,2 --volume=C", source);
  EXPECT_THAT(*source.GetDisks(), ElementsAre(u"1", u"2"));
  EXPECT_THAT(*source.GetVolumes(), ElementsAre(u"C"));
  EXPECT_ERROR(0x1510050, Read("--volume=C --disk=1", reversed));
}

TEST(ApplicationAwareOption, OpensAGroupThatEndsWithTheCommandsOwnOption) {
  ApplicationAwareOption group, unopened;
  TextOption own("own");
  group.Add(own);
  Read(
      "--application_aware --ignore_app_errors=off --credentials=sa,pw --applications=sql,ad "
      "--own=1",
      group);
  EXPECT_TRUE(group.IsGiven());
  EXPECT_EQ(group.GetIgnoreAppErrors(), false);
  EXPECT_EQ(group.GetCredentials(), (Common::Credentials{u"sa", u"pw"}));
  EXPECT_THAT(group.GetApplications().Value(), ElementsAre(u"sql", u"ad"));

  EXPECT_ERROR(0x1510050, Read("--applications=sql", unopened));
  EXPECT_FALSE(unopened.IsGiven());
}

TEST(VMOptions, NeedExactlyOneIdentification) {
  EXPECT_EQ(ComplaintOf<VMOption>("--vmconfig=a.cfg"), "");
  EXPECT_EQ(ComplaintOf<VMOption>("--vmname=a --vmid=1"),
            "0x151200D Parameters 'vmid, vmname' are mutually exclusive.");
  EXPECT_EQ(ComplaintOf<VMOption>(""),
            "0x1510038 Parameters 'vmid, vmname, vmconfig' are not defined.");

  EXPECT_EQ(ComplaintOf<VMServerOption>(
                "--vmserver_name=a --vmserver_id=B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B"),
            "0x151200D Parameters 'vmserver_id, vmserver_name' are mutually exclusive.");
  // A server id that is no GUID would otherwise name the all-zero one.
  EXPECT_EQ(ComplaintOf<VMServerOption>("--vmserver_id=b"),
            "0x1512020 Parameter 'vmserver_id' is invalid. 0x151201F Value 'b' is invalid. "
            "0x1510055 Failed to convert string 'b' to GUID.");
  EXPECT_EQ(ComplaintOf<VMServerOption>("--vmserver_name=a --credentials=u,p"),
            "0x1510050 Parameter 'credentials' is not recognized or not expected.");
  EXPECT_EQ(ComplaintOf<VMServerOptionWithCredentials>("--vmserver_name=a --credentials=u,p"), "");
}

TEST(VolumeMountPointOption, PairsPlacesWithTheFirstVolumesInTheirOneForm) {
  const std::pair<std::string, std::pair<std::u16string, std::u16string>> cases[] = {
      {"--letter=E,F:", {u"E:", u"F:"}},
      {"--letter=e,f:", {u"E:", u"F:"}},
      {"--mount_point=/e,/mnt/f", {u"/e", u"/mnt/f"}},
      {"--mount_point=//e/,/mnt/./g/../f/.", {u"/e", u"/mnt/f"}},
  };
  for (const auto& [places, expected] : cases) {
    VolumeMountPointOption option;
    Read(places + " --volume=1,2,3", option);
    option.Validate();
    std::vector<std::pair<unsigned, std::u16string>> pairs;
    for (const auto& [volume, place] : option.GetMountPoints())
      pairs.emplace_back(volume.Number, place);
    EXPECT_EQ(pairs, (decltype(pairs){{1, expected.first}, {2, expected.second}, {3, u""}}));
  }
}

TEST(VolumeMountPointOption, RefusesListsThatDoNotFit) {
  EXPECT_EQ(ComplaintOf<VolumeMountPointOption>("--letter=E"),
            "0x1510038 Parameter 'volume' is not provided.");
  EXPECT_EQ(ComplaintOf<VolumeMountPointOption>("--volume=1 --letter=E --mount_point=/m"),
            "0x1510019 Parameters 'letter' and 'mount_point' are mutually exclusive.");
  EXPECT_EQ(
      ComplaintOf<VolumeMountPointOption>("--volume=1 --mount_point=/m,/n"),
      "0x151202A Different number of values for the following parameters: mount_point, volume.");
}

}  // namespace
}  // namespace CommandLine
