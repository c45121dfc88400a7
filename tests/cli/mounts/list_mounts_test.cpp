#include "base/common/text_conversion.h"
#include "interfaces/machine.h"
#include "interfaces/mount.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/mounts/mounts.h"

namespace Testing {
namespace {

using namespace MountManagement;
using MountManager::Unmount;
using testing::ElementsAre;
using testing::IsEmpty;
using Texts = std::vector<std::u16string>;

const MountedDeviceInfo Data{.MountPoint = u"E:",
                             .Label = u"Data",
                             .FileSystemType = u"NTFS",
                             .Size = 1 << 30,
                             .Major = 43,
                             .Minor = 1,
                             .Pid = 4294967295,
                             .Slice = 7,
                             .DeviceName = u"/dev/nbd0"};
const MountedDeviceInfo Blank{};
const MountedDeviceInfo Logs{
    .MountPoint = u"/mnt/logs", .FileSystemType = u"ext4", .Pid = 12, .DeviceName = u"/dev/nbd1"};

/// The mount points that a raw listing of two columns shows.
Texts ListedMountPoints(const std::string& raw) {
  Texts points;
  for (std::size_t start = 0; start < raw.size();) {
    const std::size_t end = raw.find('\n', start);
    const std::string line = raw.substr(start, end - start);
    points.push_back(Common::Utf8ToUtf16(line.substr(0, line.find('\t'))));
    start = end + 1;
  }
  return points;
}

/// The mount points of every Unmount that came, in order.
std::vector<Texts> SentUnmounts(Fake::FakeService& service) {
  std::vector<Texts> lists;
  for (const auto& [points] : service.GetCalls(Unmount))
    lists.push_back(points);
  return lists;
}

class ListMountsOfWindows : public CliTest {
protected:
  ListMountsOfWindows() {
    Mounts.Add(Data);
    Mounts.Add(Blank);
  }

  Fake::Mounts Mounts{Service, Fake::Mounts::Windows};
};

TEST_F(ListMountsOfWindows, ShowsSixColumnsWithNumbersInDecimal) {
  const auto run = Halvcmd("list mounts");
  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out,
            "Device                Mount Point           File Name             File System       "
            "    PID         Backup\n"
            "--------------------  --------------------  --------------------  ------------------"
            "--  ----------  ------------------------------------\n"
            "/dev/nbd0             E:                    Data                  NTFS              "
            "    4294967295  7\n" +
                // Four empty cells of 20 and their gaps.
                std::string(88, ' ') + "0           0\n");

  EXPECT_EQ(Halvcmd("list mounts --output=raw").Out,
            "/dev/nbd0\tE:\tData\tNTFS\t4294967295\t7\n"
            "\t\t\t\t0\t0\n");
}

TEST_F(ListMountsOfWindows, UnmountsAllThatItListsWhateverTheCaseOfAll) {
  EXPECT_THAT(Halvcmd("umount --letter=All"), Succeeded());
  EXPECT_THAT(Halvcmd("umount --letter=ALL"), Succeeded());

  EXPECT_THAT(SentUnmounts(Service), ElementsAre(Texts{u"E:", u""}, Texts{}));
  EXPECT_THAT(Mounts.GetMounted(), IsEmpty());
}

/// The layout of a type that the listing leaves open.
class ListMountsOfType5 : public CliTest {
protected:
  Fake::Mounts Mounts{Service, 5};
};

TEST_F(ListMountsOfType5, IsThatOfWindows) {
  Mounts.Add(Data);
  EXPECT_EQ(Halvcmd("list mounts --output=raw").Out, "/dev/nbd0\tE:\tData\tNTFS\t4294967295\t7\n");
}

class ListMountsOfLinux : public CliTest {
protected:
  Fake::Mounts Mounts{Service, Fake::Mounts::Linux};
};

TEST_F(ListMountsOfLinux, ShowsTheMountPointAndTheFileSystemOnly) {
  Mounts.Add(Logs);
  Mounts.Add(Data);

  const auto run = Halvcmd("list mounts");
  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out,
            "Mount Point           File System\n"
            "--------------------  --------------------\n"
            "/mnt/logs             ext4\n"
            "E:                    NTFS\n");

  const auto raw = Halvcmd("list mounts --output=raw");
  EXPECT_EQ(raw.Out, "/mnt/logs\text4\nE:\tNTFS\n");
  EXPECT_THAT(Halvcmd("umount --letter=all"), Succeeded());
  EXPECT_THAT(SentUnmounts(Service), ElementsAre(ListedMountPoints(raw.Out)));
}

TEST_F(ListMountsOfLinux, PrintsNothingWhenEitherQueryFails) {
  Mounts.Add(Logs);
  EXPECT_EQ(Halvcmd("list mounts --output=raw").Out, "/mnt/logs\text4\n");

  Service.Fail(MachineManagement::MachineManager::GetMachineInfo, 0x40011);
  auto run = Halvcmd("list mounts");
  EXPECT_THAT(run, FailedWith(0x40011));
  EXPECT_EQ(run.Out, "");

  Service.Fail(MountManager::GetMountedDevicesInfo, Common::Error(0x40012, u"No mount service."));
  run = Halvcmd("list mounts");
  EXPECT_THAT(run, FailedWith(0x40012, "No mount service."));
  EXPECT_EQ(run.Out, "");
  EXPECT_THAT(Halvcmd("umount --letter=all"), FailedWith(0x40012));
  EXPECT_THAT(SentUnmounts(Service), IsEmpty());
}

TEST_F(ListMountsOfLinux, UnmountsAPlaceAsTheServiceListsItHoweverItIsSpelt) {
  // Each spelling of a place that the service lists goes as the service lists it; one that it
  // does not list goes as typed.
  const struct {
    std::u16string Listed;
    std::string Options;
    std::u16string Sent;
  } cases[] = {
      {u"E:", "--letter=E", u"E:"},
      {u"E:", "--letter=e:", u"E:"},
      {u"e", "--letter=E", u"e"},
      {u"E:", "--mount_point=E:", u"E:"},
      {u"all:", "--letter=all:", u"all:"},
      {u"/mnt/My Data/", "'--mount_point=/mnt/My Data/'", u"/mnt/My Data/"},
      {u"/mnt/My Data/", "'--mount_point=/mnt//My Data'", u"/mnt/My Data/"},
      {u"/mnt/data", "--mount_point=/mnt/logs/../data/.", u"/mnt/data"},
      {u"/mnt/data", "--mount_point=/mnt/logs/", u"/mnt/logs/"},
  };
  std::vector<Texts> expected;
  for (const auto& [listed, options, sent] : cases) {
    Mounts.Add({.MountPoint = listed});
    const auto run = Halvcmd("umount " + options);
    if (listed == sent) {
      EXPECT_THAT(run, Succeeded()) << options;
    } else {
      EXPECT_THAT(run, FailedWith(0x40016)) << options;  // nothing is mounted at the place typed
      Mounts.Remove(listed);
    }
    expected.push_back(Texts{sent});
    EXPECT_THAT(Mounts.GetMounted(), IsEmpty()) << options;
  }
  EXPECT_EQ(SentUnmounts(Service), expected);
}

TEST_F(ListMountsOfLinux, RefusesOptionsBeforeSendingAndReportsTheServicesRefusal) {
  const std::pair<std::string, Common::ErrorCode> refused[] = {
      {"umount --letter=E --mount_point=/mnt", 0x1510019},
      {"umount --letter= --mount_point=", 0x1510042},
      {"umount --letter=", 0x1510042},
      {"umount --mount_point=", 0x1510042},
      {"list mounts --letter=E", 0x1510050},
  };
  for (const auto& [line, code] : refused)
    EXPECT_THAT(Halvcmd(line), FailedWith(code)) << line;
  EXPECT_THAT(Halvcmd("umount"),
              FailedWith(0x1510038, "Parameters 'letter, mount_point' are not defined."));
  EXPECT_THAT(Service.GetMessages(), IsEmpty());

  EXPECT_THAT(Halvcmd("umount --mount_point=/mnt/none"),
              FailedWith(Fake::Mounts::NotMountedCode, "Nothing is mounted at '/mnt/none'."));
}

}  // namespace
}  // namespace Testing
