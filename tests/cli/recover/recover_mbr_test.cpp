#include <gmock/gmock.h>

#include "interfaces/configuration.h"
#include "interfaces/disk.h"
#include "requests/binding/error_codes.h"
#include "tests/cli/recover/served_disks.h"
#include "tests/cli/support/cli_test.h"

namespace Testing {
namespace {

using namespace DiskManagement;
using namespace DiskManagement::DiskManager;
using Common::Error;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using Names = std::vector<std::string>;
using TextMap = std::map<std::string, std::u16string>;
using ViewPtr = std::shared_ptr<View>;

const std::string Recover = "recover mbr " + RecoverFrom;

class RecoverMbr : public CliTest {
protected:
  RecoverMbr() { ServeDiskBackups(Service, Model); }
};

TEST_F(RecoverMbr, CopiesTheFirstMbrAndHasTheDiskManagerPerformItAtOnce) {
  // The keywords that would change a disk copy change nothing here, even those that are no
  // keywords at all; the stored defaults are not read.
  const auto run = Halvcmd(Recover +
                           "--disk=2,1 --target_disk=3,1 --nt_signature=new --boot_mode=sideways "
                           "--recovery_mode=full --use_registry_defaults --silent_mode=on --reboot "
                           "--process_priority=high --progress");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_THAT(run.Out + run.Err, Not(HasSubstr("s3cret")));

  EXPECT_EQ(DiskManagerCalls(Service), (Names{"GetView", "SetSource", "Apply",
                                              "SetRestoreBackupOptions", "CopyDisk", "Perform"}));
  EXPECT_EQ(std::get<1>(Service.GetCalls(GetView).at(0)), ComputerIdentifier());
  EXPECT_EQ(std::get<1>(Service.GetCalls(SetSource).at(0)),
            (ComputerIdentifier{.SliceUri = std::u16string(SliceOfB1),
                                .Password = u"arc-s3cret",
                                .LoginCredentials = {u"al", u"loc-s3cret"}}));
  EXPECT_EQ(std::get<1>(Service.GetCalls(Apply).at(0)), Context{.Code = 3});
  EXPECT_EQ(std::get<1>(Service.GetCalls(SetRestoreBackupOptions).at(0)),
            (RestoreBackupOptions{
                .RebootAfterOperation = false,
                .Priority = ConfigurationManagement::PriorityConfiguration{.Priority = 4}}));
  EXPECT_THAT(Service.GetMessages(ConfigurationManagement::ConfigurationManager::GetConfiguration),
              IsEmpty());

  const auto copies = Service.GetCalls(CopyDisk);
  ASSERT_EQ(copies.size(), 1u);
  const auto [view, source, target, options] = copies[0];
  EXPECT_EQ(source, 2u);
  EXPECT_EQ(target, 3u);
  EXPECT_EQ(options, (CopyDiskOptions{.NTSignatureMode = NtSignatureMode::NT_SIGNATURE_AUTO,
                                      .MBROnly = true}));

  // One call that reports its progress, with the run settings beside it; no task.
  EXPECT_EQ(std::get<0>(Service.GetCalls(Perform).at(0))->ID, view->ID);
  EXPECT_EQ(Service.GetMessages(Perform).at(0).Properties,
            (TextMap{{"{3C8D038A-E661-4cf3-AE0D-39ED13B877DA}", u"1"},
                     {"{94ECBE7E-EE59-41da-B23C-500E6E8830F7}", u"1"}}));
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
  EXPECT_THAT(run.Err, HasSubstr("100%"));

  ASSERT_THAT(Halvcmd(Recover + "--disk=1 --target_disk=2"), Succeeded());
  EXPECT_THAT(Service.GetMessages(Perform).at(1).Properties, IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(RecoverMbr, RefusesWhatDoesNotHoldTogetherAndSendsNothing) {
  struct Case {
    std::string Options;
    Common::ErrorCode Code;
    std::string Text;
  };
  const Case cases[] = {
      {"--disk=1 --target_disk=2,3", 0x1510032,
       "The number of disks set in parameter '--disk' is not equal to the number of target disks "
       "that was set in '--target_disk'."},
      {"--target_disk=2", 0x1510019,
       "Parameter 'target_disk' requires parameter 'disk' to be specified."},
      {"--disk=1 --volume=1-1", 0x1510019,
       "Parameters 'volume' and 'disk' are mutually exclusive."},
      // An empty list would copy nothing, and succeed.
      {"--disk= --target_disk=2", 0x1510042, "Value of parameter 'disk' is empty."},
      {"--disk=1 --target_disk=", 0x1510042, "Value of parameter 'target_disk' is empty."},
      {"--mbr_disk= --volume=1-1", 0x1510042, "Value of parameter 'mbr_disk' is empty."},
      {"--disk=1 --target_disk=2 --retry_count=3", 0x1512010,
       "Parameter 'retry_delay' is not defined."},
      {"--disk=1 --target_disk=2 --recovery_mode=fastest", 0x1512020,
       "Value 'fastest' is invalid. Valid values are 'auto, full, incremental, "
       "incremental_with_snapshot'."},
      {"--disk=1 --target_disk=2 --disk_number=1", 0x1510050,
       "Parameter 'disk_number' is not recognized or not expected."},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.Options);
    EXPECT_THAT(Halvcmd(Recover + each.Options), FailedWith(each.Code, each.Text));
  }
  EXPECT_THAT(Halvcmd("recover mbr --disk=1 --target_disk=2"),
              FailedWith(0x151002A, "Parameter 'arc' is not defined."));
  EXPECT_THAT(DiskManagerCalls(Service), IsEmpty());
}

TEST_F(RecoverMbr, NeedsEveryDiskToExistButPerformsNothingWithoutThem) {
  struct Case {
    std::string Options;
    Common::ErrorCode Code;
    std::string Text;
  };
  const Case cases[] = {
      {"--disk=1,3 --target_disk=1,2", 0x1510021, "Failed to find disk ID by the disk's number."},
      {"--disk=1,2 --target_disk=3,4", 0x1510021, "Failed to find disk ID by the disk's number."},
      // Accepted by the checks, but then there is nothing to copy.
      {"", 0xAC0001, "The optional value is null."},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.Options);
    EXPECT_THAT(Halvcmd(Recover + each.Options), FailedWith(each.Code, each.Text));
    EXPECT_EQ(DiskManagerCalls(Service).back(), "SetRestoreBackupOptions");
  }
  EXPECT_THAT(Service.GetMessages(CopyDisk), IsEmpty());
  EXPECT_THAT(Service.GetMessages(Perform), IsEmpty());
}

TEST_F(RecoverMbr, FailsWithTheDiskManagersRefusal) {
  const Error refusal(0x40004, u"The disk is gone.");
  const Binding::MethodDescription* const methods[] = {&SetSource, &CopyDisk, &Perform};
  for (const Binding::MethodDescription* method : methods) {
    SCOPED_TRACE(method->Descriptor().ReplyElement());
    ServeDiskBackups(Service, Model);
    Service.Fail(*method, refusal);
    EXPECT_THAT(Halvcmd(Recover + "--disk=1 --target_disk=2"),
                FailedWith(0x40004, "The disk is gone."));
  }
  EXPECT_THAT(Service.GetMessages(Perform).size(), 1u);

  // A change that is answered without the view.
  ServeDiskBackups(Service, Model);
  const std::string reply = SetRestoreBackupOptions.Descriptor().ReplyElement();
  Service.HandlePackets(SetRestoreBackupOptions, [reply](Fake::Call&) {
    return "<XML_SERIALIZER><" + reply + "><result>AQ==</result></" + reply + "></XML_SERIALIZER>";
  });
  EXPECT_THAT(Halvcmd(Recover + "--disk=1 --target_disk=2"),
              FailedWith(Binding::Code::UnreadableReply));
  EXPECT_THAT(Service.GetMessages(Perform).size(), 1u);
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(RecoverMbr, RefusesATargetSignedAsAnotherDiskAndPerformsNothing) {
  // Whichever fits, but not the signature of disk 3 (0x51A90003), which is neither the source's
  // nor the target's own.
  ServeDiskBackups(Service, Model).AlterViews([](View& view) {
    if (view.Script.find("CopyDisk") != std::string::npos)
      Fake::SignDisk(*view.Target, 2, 0x51A90003);
  });
  EXPECT_THAT(Halvcmd(Recover + "--disk=1 --target_disk=2"),
              FailedWith(0x952730,
                         "holds disk 2 (ID 2) with NTSignature 1370030083, where the "
                         "change implies the source disk's signature (1370030081), the "
                         "target disk's own (1370030082), or a new one: 0, or a number "
                         "that no other disk carries: disk 3 (ID 3) carries it too"));
  EXPECT_THAT(Service.GetMessages(Perform), IsEmpty());
}

TEST_F(RecoverMbr, DescribesItsParameters) {
  EXPECT_EQ(Halvcmd("help recover mbr").Out,
            "Halvane Corvath Command-Line Tool\n\n"
            "Description:\n"
            "Recovers the MBR from a disk or volume backup.\n"
            "Usage:\n"
            "Parameters\n\n"
            "What to recover\n\n"
            "--loc=<path>\n"
            "--credentials=<user name>,<password>,encrypted\n"
            "--arc=<archive name>\n"
            "--password=<password>,encrypted\n"
            "--backup=<backup ID>\n"
            "--disk=<disk number>\n\n"
            "Where to recover\n\n"
            "--target_disk=<disk number>\n\n"
            "Recovery options\n\n"
            "--force_yes\n"
            "--reboot\n"
            "--reboot_after\n"
            "--retry_count=<number of attempts>\n"
            "--retry_delay=<delay>\n"
            "--silent_mode={on|off}\n\n"
            "General parameters\n\n"
            "--log=<full path>\n"
            "--log_format={structured|unstructured}\n"
            "--output={formatted|raw}\n"
            "{-f|--file_params}=<full local path>\n\n"
            "Access to a remote machine (Halvane Corvath Advanced only)\n\n"
            "--host=<IP address or hostname>\n"
            "--credentials=<user name>,<password>,encrypted\n"
            "--renew_hash_cache\n"
            "--address=<IP addresses or hostnames>\n\n"
            "Access to a specific service within a machine (Halvane Corvath Advanced only)\n\n"
            "--service={mms|hms}\n");
}

}  // namespace
}  // namespace Testing
