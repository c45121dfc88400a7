// Which service of which machine a command runs on.

#include "core/common/text_conversion.h"
#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/managed_machine.h"

namespace Testing {
namespace {

using testing::IsEmpty;
using testing::SizeIs;

const std::string Eject = "eject tape --tape=T7 ";

using Target = CliTest;

TEST_F(Target, IsTheServiceThatTheOptionNames) {
  for (const auto& [option, id] : std::map<std::string, std::uint32_t>{
           {"", 35}, {"--service=mms", 35}, {"--service=HMS", 33}, {"--service=hsn", 34}}) {
    EXPECT_THAT(Halvcmd(Eject + option), Succeeded());
    EXPECT_EQ(Service.GetHellos().back().ServiceId, id) << option;
  }
  EXPECT_THAT(Halvcmd(Eject + "--service=ams"), FailedWith(0x1520003));
  EXPECT_THAT(Service.GetHellos(), SizeIs(4));
}

TEST_F(Target, IsNotNeededToRefuseOptions) {
  Service.Stop();
  EXPECT_THAT(Halvcmd(Eject + "--colour=red"), FailedWith(0x1510050, "colour"));
  EXPECT_THAT(Halvcmd("eject tape --colour=red --tape="), FailedWith(0x1512010, "'tape'"));
  EXPECT_THAT(Halvcmd(Eject), FailedWith(0xB90101));
}

TEST_F(Target, MayBeAnotherHostWithItsOwnLogonAndCertificate) {
  Service.RequireLogon(u"al", u"hunter2");
  const std::string host = Eject + "--host=127.0.0.1:" + std::to_string(Service.ListenOnTls());
  EXPECT_THAT(Halvcmd(host + " --credentials=al,wrong"), FailedWith(0xB90101));

  const std::string logon = host + " --credentials=al,hunter2";
  EXPECT_THAT(Halvcmd(logon), Succeeded());
  Service.ChangeCertificate();
  EXPECT_THAT(Halvcmd(logon), FailedWith(0xB90106, "--renew_hash_cache"));
  EXPECT_THAT(Halvcmd(logon + " --renew_hash_cache"), Succeeded());
  EXPECT_THAT(Work.GetMessages(), SizeIs(2));
}

TEST_F(Target, KeepsItsCertificateWhicheverWayItsAddressIsWritten) {
  const std::string port = std::to_string(Service.ListenOnTls());
  EXPECT_THAT(Halvcmd(Eject + "--host=127.0.0.1:" + port), Succeeded());
  Service.ChangeCertificate();
  for (const std::string host : {"127.1", "2130706433", "localhost", "LocalHost"}) {
    EXPECT_THAT(Halvcmd(Eject + "--host=" + host + ":" + port),
                FailedWith(0xB90106, "someone may be posing"))
        << host;
  }
  EXPECT_THAT(Work.GetMessages(), SizeIs(1));
}

TEST_F(Target, IsNamedInUtf8) {
  // Cut to its low byte, U+0131 would be the '1' of the service's own address. The slash stops
  // the name before it is looked up.
  EXPECT_THAT(Halvcmd(Eject + "--host=127.0.0.\u0131/"),
              FailedWith(0xB90102, "'127.0.0.\u0131/' is not a host name"));
  EXPECT_THAT(Service.GetHellos(), IsEmpty());
}

class Addresses : public CliTest {
protected:
  Addresses() {
    // The second answers only at its last address.
    RegisterMachines(
        Service,
        {{.Info = {.Name = u"Alpha"}, .MachineAddress = Alpha.Address},
         {.Info = {.ResidentialAddresses = {Beta.Address}}, .MachineAddress = u"127.0.0.1:1"},
         {.Info = {.Name = u"node", .Role = MachineManagement::MachineRole::ROLE_SS},
          .MachineAddress = Alpha.Address}});
  }

  RunResult EjectAt(const std::string& names) const {
    return Halvcmd(Eject + "--service=hms --address=" + names);
  }

  ManagedMachine Alpha{Service};
  ManagedMachine Beta{Service};
  const std::string Both = Common::Narrow(Beta.Address) + ",alpha";
};

TEST_F(Addresses, RunOnEachMachineAndNotOnTheServer) {
  const auto run = EjectAt(Both);

  EXPECT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out, testing::MatchesRegex("(\nTotal time: [0-9:]+\n){2}"));
  EXPECT_THAT(Alpha.Work.GetMessages(), SizeIs(1));
  EXPECT_THAT(Beta.Work.GetMessages(), SizeIs(1));
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
  EXPECT_THAT(Service.GetHellos(), SizeIs(1));
}

TEST_F(Addresses, StopAtTheFirstMachineThatFails) {
  Alpha.Work.FailEach(Common::Error(0x1A3));
  EXPECT_THAT(EjectAt(Both), FailedWith(0x1A3));
  EXPECT_THAT(Beta.Service.GetHellos(), IsEmpty());

  Beta.Service.Stop();
  EXPECT_THAT(EjectAt(Common::Narrow(Beta.Address)), FailedWith(0x1510007));
}

TEST_F(Addresses, RunNothingIfOneMatchesNoMachine) {
  EXPECT_THAT(EjectAt("alpha,gamma"), FailedWith(0x1512028, "'gamma'"));
  EXPECT_THAT(EjectAt("node"), FailedWith(0x1512028, "'node'"));  // It is no managed machine.
  EXPECT_THAT(Alpha.Service.GetHellos(), IsEmpty());
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(Addresses, AfterTheFirstMeanNothingToACommandForOneMachine) {
  EXPECT_THAT(Halvcmd("list activities --service=hms --address=" + Both), Succeeded());
  EXPECT_THAT(Beta.Service.GetHellos(), SizeIs(1));
  EXPECT_THAT(Alpha.Service.GetHellos(), IsEmpty());
}

TEST_F(Addresses, AreIgnoredOffAManagementServer) {
  EXPECT_THAT(Halvcmd(Eject + "--address=gamma"), Succeeded());
  EXPECT_THAT(Work.GetMessages(), SizeIs(1));
}

}  // namespace
}  // namespace Testing
