#include <atomic>

#include <gmock/gmock.h>

#include "interfaces/restore_raids.h"
#include "tests/cli/recover/served_disks.h"
#include "tests/cli/support/cli_test.h"

namespace Testing {
namespace {

using namespace RestoreRaidsManagement;
using namespace RestoreRaidsManagement::RestoreRaidsManager;
using Common::Error;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr std::uint32_t RaidsComponent = 233;

const std::string Recover = "recover lvm_structure " + RecoverFrom;

class RecoverLvmStructure : public CliTest {
protected:
  RecoverLvmStructure() {
    ServeDiskBackups(Service, Model);
    Service.Handle(ProcessArchive, [this](const std::u16string&, const AccessManagement::Logon&,
                                          const std::u16string&, RestoreRaidsInfo& info) {
      info = {.Summary = u"md0 on 2 disks", .InfoID = u"raid-7", .Type = Found.load()};
    });
    Service.Succeed(ApplyConfig);
  }

  /// The methods of the RAID service, in the order in which they were called.
  std::vector<std::uint32_t> RaidCalls() {
    std::vector<std::uint32_t> calls;
    for (const Ipc::CallMessage& message : Service.GetMessages()) {
      if (message.ComponentId == RaidsComponent)
        calls.push_back(message.MethodId);
    }
    return calls;
  }

  /// What the service makes of the structure in the backup.
  std::atomic<RestoreRaidsInfoType> Found = RestoreRaidsInfoType::RRI_MATCHED;
};

TEST_F(RecoverLvmStructure, AppliesWhatTheServiceReadInTheBackupWhateverItMadeOfIt) {
  for (const auto found : {RestoreRaidsInfoType::RRI_MATCHED, RestoreRaidsInfoType::RRI_FAILED}) {
    Found = found;
    // The run settings are taken, and sent with neither call.
    const auto run = Halvcmd(Recover +
                             "--silent_mode=on --reboot --retry_count=2 "
                             "--retry_delay=10s --process_priority=low");
    ASSERT_THAT(run, Succeeded());
    EXPECT_THAT(run.Out, Not(HasSubstr("s3cret")));
  }
  EXPECT_EQ(RaidCalls(), (std::vector<std::uint32_t>{1, 2, 1, 2}));
  EXPECT_EQ(Service.GetCalls(ProcessArchive).at(0),
            std::tuple(std::u16string(SliceOfB1), AccessManagement::Logon{u"al", u"loc-s3cret"},
                       std::u16string(u"arc-s3cret"), RestoreRaidsInfo{}));
  EXPECT_EQ(Service.GetCalls(ApplyConfig), (std::vector{std::tuple(std::u16string(u"raid-7")),
                                                        std::tuple(std::u16string(u"raid-7"))}));
  for (const auto& message : Service.GetMessages())
    EXPECT_THAT(message.Properties, IsEmpty());
}

TEST_F(RecoverLvmStructure, StopsAtTheFirstRefusal) {
  Service.Fail(ProcessArchive, Error(0x40006, u"No RAID in the backup."));
  EXPECT_THAT(Halvcmd(Recover), FailedWith(0x40006, "No RAID in the backup."));
  EXPECT_EQ(RaidCalls(), std::vector<std::uint32_t>{1});

  Service.Handle(ProcessArchive,
                 [](const std::u16string&, const AccessManagement::Logon&, const std::u16string&,
                    RestoreRaidsInfo& info) { info.InfoID = u"raid-8"; });
  Service.Fail(ApplyConfig, Error(0x40007, u"The disks are too small."));
  EXPECT_THAT(Halvcmd(Recover), FailedWith(0x40007, "The disks are too small."));
  EXPECT_EQ(RaidCalls(), (std::vector<std::uint32_t>{1, 1, 2}));
}

TEST_F(RecoverLvmStructure, RefusesBadOptionsAndSendsNothing) {
  const std::pair<std::string, std::string> cases[] = {
      {"recover lvm_structure --loc=/vault", "Parameter 'arc' is not defined."},
      {Recover + "--retry_count=2", "Parameter 'retry_delay' is not defined."},
      {Recover + "--process_priority=urgent", "urgent"},
      {Recover + "--disk=1", "Parameter 'disk' is not recognized or not expected."},
  };
  for (const auto& [command, text] : cases) {
    SCOPED_TRACE(command);
    const auto run = Halvcmd(command);
    EXPECT_EQ(run.Status, 1);
    EXPECT_THAT(run.Err, HasSubstr(text));
  }
  EXPECT_THAT(RaidCalls(), IsEmpty());
}

}  // namespace
}  // namespace Testing
