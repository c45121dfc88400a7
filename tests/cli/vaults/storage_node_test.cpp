// The upkeep of a storage node's vaults: compacting, reindexing and repacking.

#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/managed_machine.h"
#include "types/storage_server.h"

namespace Testing {
namespace {

using testing::IsEmpty;

// Runs whole command lines against a fake service and judges them by two things: the result of the
// run and the messages that reached Work. SentBy hands over the sent messages one by one, in
// order, while ExpectRefused wants the list empty. A test that has already sent something
// therefore cannot use ExpectRefused and compares the number of messages instead.
class StorageNode : public CliTest {
protected:
  /// The one message that the command sent, after checking its operation.
  Tol::CommandMessage SentBy(const std::string& line, std::string_view commandId) {
    EXPECT_THAT(Halvcmd(line), Succeeded());
    // The index moves past each message it reads, so the second call in a test gets message 1. A
    // command that sent two messages would shift the later calls by one.
    const Tol::CommandMessage message = Work.GetMessages().at(Sent++);
    // Text is compared, letter case included, so the ids below stay in upper case, as GuidToString
    // writes them.
    EXPECT_EQ(Common::GuidToString(message.Command), commandId);
    return message;
  }

  /// Each line fails as said and sends nothing.
  void ExpectRefused(
      const std::vector<std::tuple<std::string, Common::ErrorCode, std::string>>& cases) {
    for (const auto& [line, code, text] : cases)
      EXPECT_THAT(Halvcmd(line), FailedWith(code, text)) << line;
    EXPECT_THAT(Work.GetMessages(), IsEmpty());
  }

private:
  std::size_t Sent = 0;
};

constexpr std::string_view CompactId = "795B7012-DCD7-4A54-9B60-C540885F6D2B";
constexpr std::string_view ReindexId = "E0E05EC2-F7F2-4F3A-9B1B-2182200A5B94";
constexpr std::string_view RepackId = "C07E1330-540C-4AAA-A176-B792F9402E8A";
constexpr std::string_view StopRepackId = "931AD848-FFC2-4E28-B5F5-D7D30E282968";

TEST_F(StorageNode, CompactsTheNamedVaultAndShrinksOnlyWhenAsked) {
  using StorageServer::Compacting::LocationCompactingRequest;
  // The name ends outside ASCII, so a byte by byte copy into the request's UTF-16 text would not
  // match.
  const LocationCompactingRequest plain(
      *SentBy("compact vault --name=Vault\u00e9 --service=hsn", CompactId).Argument);
  EXPECT_EQ(plain.GetLocationName(), u"Vault\u00e9");
  EXPECT_FALSE(plain.HasShrinkIndexDB());  // unset, not false: the service's default holds

  const LocationCompactingRequest shrunk(
      *SentBy("compact vault --name=V --shrink_dedup_db", CompactId).Argument);
  EXPECT_TRUE(shrunk.GetShrinkIndexDB());

  // An empty name names no vault, and nothing is sent.
  EXPECT_THAT(Halvcmd("compact vault --name="),
              FailedWith(0x1510042, "Value of parameter 'name' is empty."));
  // The two messages are those of the plain and the shrunk run; the refused line added none.
  EXPECT_EQ(Work.GetMessages().size(), 2u);
}

TEST_F(StorageNode, CompactsNothingInDoubt) {
  // A missing name and an empty one are told apart by their codes: 0x1512010 here, 0x1510042 in
  // the test above.
  ExpectRefused({
      {"compact vault --shrink_dedup_db", 0x1512010, "Parameter 'name' is not defined."},
      {"compact vault --name=V --shrink_dedup_db=yes", 0x1512020, "'shrink_dedup_db'"},
      {"compact vault --name=V --loc=/srv", 0x1510050, "'loc'"},
  });
}

TEST_F(StorageNode, ReindexesOnlyOnAStorageNode) {
  // The service is known from the options: refusing needs no connection, and comes before any
  // option of the command is read.
  Service.Stop();
  const std::string required = "Connection to Halvane Corvath Storage Node is required";
  // The line without a name is refused for the service too, although with --service=hsn it is
  // refused for the name. That shows the service is checked first.
  for (const std::string line :
       {"reindex vault --name=V", "reindex vault", "reindex vault --name=V --service=mms",
        "reindex vault --name=V --service=hms --address=m1"})
    EXPECT_THAT(Halvcmd(line), FailedWith(0x151202B, required)) << line;
  // An option that the command does not know is named first, as by every command.
  EXPECT_THAT(Halvcmd("reindex vault --colour=red"), FailedWith(0x1510050, "colour"));
  EXPECT_THAT(Service.GetHellos(), IsEmpty());
}

TEST_F(StorageNode, ReindexesTheVaultByTheNameAsGiven) {
  using StorageServer::LocationManager::ReindexLocationRequest;
  // Compacting fills a location name, reindexing a location URI, and text that already is a URI
  // passes unchanged.
  const ReindexLocationRequest request(
      *SentBy("reindex vault --service=hsn --name=bsp://node/V", ReindexId).Argument);
  EXPECT_EQ(request.GetLocationUri(), u"bsp://node/V");
}

TEST_F(StorageNode, ReindexesNothingInDoubt) {
  // Naming hsn gets these lines past the service check, so that the faults in their options are
  // what is reported.
  ExpectRefused({
      {"reindex vault --service=hsn", 0x1510019, "Parameter 'name' is not provided."},
      {"reindex vault --service=hsn --name=", 0x1510042, "Value of parameter 'name' is empty."},
      {"reindex vault --service=hsn --name=V --shrink_dedup_db", 0x1510050, "shrink_dedup_db"},
  });
}

TEST_F(StorageNode, RepacksAndStopsOneVaultOrTheWholeNode) {
  using StorageServer::Repack::ContinueRepackRequest;
  using StorageServer::Repack::StopRepackRequest;
  // The leading space parts the option from the command, and the inner quotes keep "V 1" together
  // as one argument.
  const std::pair<std::string, std::u16string> cases[] = {{"", u""}, {" '--name=V 1'", u"V 1"}};
  for (const auto& [option, name] : cases) {
    const ContinueRepackRequest repack(*SentBy("repack" + option, RepackId).Argument);
    // Without --name the name is still sent, as an empty value, and that stands for the whole
    // node.
    EXPECT_TRUE(repack.HasLocationName());
    EXPECT_EQ(repack.GetLocationName(), name);
    const StopRepackRequest stop(*SentBy("stop_repack" + option, StopRepackId).Argument);
    EXPECT_TRUE(stop.HasLocationName());
    EXPECT_EQ(stop.GetLocationName(), name);
  }
}

TEST_F(StorageNode, RepacksNothingInDoubt) {
  // Leaving --name out means the whole node, so an empty value is refused rather than read as
  // leaving it out.
  ExpectRefused({
      {"repack --name=", 0x1510042, "Value of parameter 'name' is empty."},
      {"stop_repack --name=", 0x1510042, "Value of parameter 'name' is empty."},
      {"repack --name=V --shrink_dedup_db", 0x1510050, "shrink_dedup_db"},
      {"stop_repack --loc=/srv", 0x1510050, "'loc'"},
  });
}

TEST_F(StorageNode, RunsOnOneMachineAlone) {
  ManagedMachine alpha(Service);
  ManagedMachine beta(Service);
  RegisterMachines(Service,
                   {{.ID = alpha.Id, .Info = {.Name = u"alpha"}, .MachineAddress = alpha.Address},
                    {.ID = beta.Id, .Info = {.Name = u"beta"}, .MachineAddress = beta.Address}});
  for (const std::string line : {"compact vault --name=V", "repack", "stop_repack"}) {
    EXPECT_THAT(Halvcmd(line + " --service=hms --address=alpha,beta"),
                FailedWith(0x1510019, "takes one"))
        << line;
    EXPECT_THAT(Halvcmd(line + " --service=hms --address=alpha"), Succeeded()) << line;
  }
  // Three lines each ran once on alpha alone, so a count of 3 also shows that the refused runs
  // with two addresses left nothing there.
  EXPECT_EQ(alpha.Work.GetMessages().size(), 3u);
  EXPECT_THAT(beta.Work.GetMessages(), IsEmpty());
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(StorageNode, FailsWhenTheActivityDoes) {
  Work.FailEach(Common::Error(0x40011, u"The vault is busy."));
  for (const std::string line : {"compact vault --name=V", "reindex vault --service=hsn --name=V",
                                 "repack", "stop_repack --name=V"})
    EXPECT_THAT(Halvcmd(line), FailedWith(0x40011, "The vault is busy.")) << line;
}

}  // namespace
}  // namespace Testing
