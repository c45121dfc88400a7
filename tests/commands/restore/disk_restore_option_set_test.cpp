/*
 * Checks how the disk restore options are validated and turned into volume settings, modes and
 * driver locations. A command line is parsed into GivenOptions, and a DiskRestoreOptionSet is
 * built on it; some bad values are refused by that constructor, others only when the matching
 * parse method is called. The tests compare values, error codes and full error texts, so a change
 * of wording breaks them too. Letter case matters for the volume type, signature mode and boot
 * mode, but not for the recovery mode.
 */
#include "commands/restore/disk/disk_restore_option_set.h"

#include <gmock/gmock.h>

#include "base/common/text_conversion.h"
#include "tests/support/command_line/given_options.h"
#include "tests/support/errors.h"

namespace CommandLine {
namespace {

using DiskManagement::Context;
using DiskManagement::NtSignatureMode;

/// The set of a command line, which must be accepted.
struct Given {
  // Options is built from Source, so Source must stay declared first.
  explicit Given(std::string_view options) : Source(options), Options(Source) {}

  Testing::GivenOptions Source;
  DiskRestoreOptionSet Options;
};

std::string TextOf(const Common::Error& error) {
  return Common::Utf16ToUtf8(error.GetText());
}

/// The error of a set of options that is refused.
Common::Error RefusalOf(std::string_view options) {
  // The line is parsed outside the lambda, so the error can come only from the set's constructor.
  Testing::GivenOptions given(options);
  return Testing::ErrorOf([&] { DiskRestoreOptionSet{given}; });
}

// "--disk=" is refused as soon as the set is built, before anything asks for the value. The text
// names the parameter without its dashes.
TEST(DiskRestoreOptionSet, RefusesAnEmptyValue) {
  for (const char* name : {"disk", "volume", "mbr_disk", "target_disk", "target_volume",
                           "target_mbr_disk", "nt_signature", "boot_mode", "recovery_mode"}) {
    const Common::Error error = RefusalOf("--" + std::string(name) + "=");
    EXPECT_EQ(error.GetCode(), 0x1510042u) << name;
    EXPECT_EQ(TextOf(error), "Value of parameter '" + std::string(name) + "' is empty.");
  }
}

TEST(DiskRestoreOptionSet, WritesTheNewVolumesPlacementSizeAndType) {
  struct Case {
    const char* Options;
    std::uint64_t SectorSize;
    Context Expected;
    // The expected return value of FillVolumeContext: whether any option wrote to the context.
    bool Wrote;
  };
  // Only sizes in "s" depend on the sector size: 2048s at 4096 is 8388608, while 2048kb is 2097152
  // at any size. A false still counts as written, as with logical and incremental_with_snapshot.
  // An unknown type raises no error here; it writes nothing and the result is false.
  const Case cases[] = {
      {"--start=2048s", 4096, {.Offset = 8388608}, true},
      {"--start=2048kb --size=1gb", 512, {.Offset = 2097152, .Size = 1073741824}, true},
      {"--size=8s", 4096, {.Size = 32768}, true},
      {"--type=active", 512, {.Active = true}, true},
      {"--type=primary", 512, {.Primary = true}, true},
      {"--type=logical", 512, {.Primary = false}, true},
      // Only the exact words: neither another case nor a letter whose low byte is "a".
      {"--type=Primary", 512, {}, false},
      {"--type=\u0161ctive", 512, {}, false},
      {"--recovery_mode=incremental_with_snapshot", 512, {.IncrementalRestore = false}, true},
      {"--recovery_mode=Incremental", 512, {.IncrementalRestore = true}, true},
      {"--oss_numbers=false --use_all_space", 512, {}, false},
  };
  for (const Case& each : cases) {
    Given given(each.Options);
    // A fresh context for each case, so that a field left over from an earlier one cannot pass for
    // a written one.
    Context context;
    EXPECT_EQ(given.Options.FillVolumeContext(context, given.Options.GetStart(), each.SectorSize),
              each.Wrote)
        << each.Options;
    EXPECT_EQ(context, each.Expected) << each.Options;
  }
}

TEST(DiskRestoreOptionSet, ReadsTheSignatureModeByItsExactWords) {
  // Not giving the option is the same as "auto". "existing" and "backup" map to the modes named
  // LITE and COPY.
  const std::pair<const char*, NtSignatureMode> accepted[] = {
      {"", NtSignatureMode::NT_SIGNATURE_AUTO},
      {"--nt_signature=new", NtSignatureMode::NT_SIGNATURE_NEW},
      {"--nt_signature=existing", NtSignatureMode::NT_SIGNATURE_LITE},
      {"--nt_signature=backup", NtSignatureMode::NT_SIGNATURE_COPY},
      {"--nt_signature=auto", NtSignatureMode::NT_SIGNATURE_AUTO},
  };
  for (const auto& [options, mode] : accepted)
    EXPECT_EQ(Given(options).Options.ParseNTSignature(), mode) << options;

  // U+0161 has the low byte 0x61, which is "a", so a comparison of narrowed characters would take
  // the second value for "auto". "autox" guards against matching only the beginning.
  for (const char* value : {"Auto", "\u0161uto", "autox"}) {
    const Common::Error error = Testing::ErrorOf(
        [&] { Given("--nt_signature=" + std::string(value)).Options.ParseNTSignature(); });
    EXPECT_EQ(error.GetCode(), 0x151004Bu);
    EXPECT_EQ(TextOf(error),
              "Value '" + std::string(value) + "' is invalid for parameter 'nt_signature'.");
  }
}

TEST(DiskRestoreOptionSet, ReadsTheBootModeByItsExactWords) {
  const std::pair<const char*, BootMode> accepted[] = {
      {"--boot_mode=target", BootMode::Target},
      {"--boot_mode=backup", BootMode::Backup},
      {"--boot_mode=bios", BootMode::Bios},
      {"--boot_mode=uefi", BootMode::Uefi},
  };
  for (const auto& [options, mode] : accepted)
    EXPECT_EQ(Given(options).Options.ParseBootMode(), mode) << options;

  // The low byte of U+0175 is "u".
  for (const char* value : {"BIOS", "\u0175efi", "uefi "}) {
    // The set is built outside the lambda and must accept the value; the refusal comes from
    // ParseBootMode. The quotes keep the trailing space of "uefi " within the value.
    const Given given("--boot_mode=\"" + std::string(value) + "\"");
    const Common::Error error = Testing::ErrorOf([&] { given.Options.ParseBootMode(); });
    EXPECT_EQ(error.GetCode(), 0x1512039u);
    EXPECT_EQ(TextOf(error),
              "Value '" + std::string(value) + "' is invalid for parameter 'boot_mode'.");
  }
}

// Three outcomes are kept apart: true for incremental, false for full and
// incremental_with_snapshot, and no value when the option is absent. UseIncrementalRollback
// reduces this to a plain bool, which is false for auto.
TEST(DiskRestoreOptionSet, ReadsTheRecoveryModeInAnyCase) {
  EXPECT_EQ(Given("--recovery_mode=FULL").Options.GetIncrementalRollback(), false);
  EXPECT_EQ(Given("--recovery_mode=Incremental_With_Snapshot").Options.GetIncrementalRollback(),
            false);
  EXPECT_EQ(Given("--recovery_mode=INCREMENTAL").Options.GetIncrementalRollback(), true);
  EXPECT_EQ(Given("").Options.GetIncrementalRollback(), std::nullopt);
  EXPECT_FALSE(Given("--recovery_mode=auto").Options.UseIncrementalRollback());
  EXPECT_TRUE(Given("--recovery_mode=incremental").Options.UseIncrementalRollback());

  // Unlike a bad boot mode, a bad recovery mode is refused while the set is built. One extra "s"
  // is enough, so the whole word has to match.
  EXPECT_EQ(RefusalOf("--recovery_mode=incremental_with_snapshots").Find(0x151201F).GetText(),
            u"Value 'incremental_with_snapshots' is invalid. Valid values are 'auto, full, "
            u"incremental, incremental_with_snapshot'.");
}

// The driver comes first on the line but last in the list, so the order is fixed by the method and
// not by the typing. The credentials go to the path's entry alone.
TEST(DiskRestoreOptionSet, GivesTheDriverLocationsPathFirst) {
  const Given given("--ur_driver=/media/disk.inf --ur_path=/srv/drivers --credentials=al,s3cret");
  std::list<DiskManagement::DriverStorage> storages;
  EXPECT_TRUE(given.Options.GetUniversalRestoreLocations(storages));
  EXPECT_EQ(storages, (std::list<DiskManagement::DriverStorage>{
                          {.Path = u"/srv/drivers", .Credentials = {u"al", u"s3cret"}},
                          {.Path = u"/media/disk.inf"}}));

  // Emptied first, so that the last check shows that a call without locations returns false and
  // adds nothing.
  storages.clear();
  EXPECT_FALSE(Given("").Options.GetUniversalRestoreLocations(storages));
  EXPECT_TRUE(storages.empty());
}

}  // namespace
}  // namespace CommandLine
