// The commands that read instances by id, against a service that contradicts itself about them:
// nothing is sent, and the refusal names both answers.

#include <functional>

#include "tests/cli/vm_replication/replication_test.h"

namespace Testing {
namespace {

using InstanceManagement::Instance;
using Ids = std::list<Common::Guid>;

constexpr char Other[] = "5E6C1A00-7D2B-4C8E-9F30-000000000099";

struct Contradiction {
  const char* Name;
  /// The records that the service gives for some ids, from the records that it has of them.
  std::function<std::list<Instance>(std::list<Instance> records)> Answer;
  /// The refusal of a line that asks for the replica alone.
  Common::ErrorCode Code;
  std::string Refusal;
  /// The refusal of the listing, which asks for every machine.
  Common::ErrorCode ListedCode;
};

const Contradiction Contradictions[] = {
    {"ATwinOfEachRecord",
     [](std::list<Instance> records) {
       std::list<Instance> answer;
       for (Instance& record : records) {
         Instance twin = record;
         twin.FullPath += u" (twin)";
         twin.Parameters.clear();
         answer.push_back(std::move(record));
         answer.push_back(std::move(twin));
       }
       return answer;
     },
     0xb90403,
     std::string("for '") + ReplicaId +
         "' with 2 items: which of them it means is unknown, and none is taken.",
     0xb90403},
    {"EachRecordUnderAnotherId",
     [](std::list<Instance> records) {
       for (Instance& record : records)
         record.ID = Common::MakeGuid(Other);
       return records;
     },
     0xb90402,
     std::string("for '") + ReplicaId + "' with an item of '" + Other +
         "', which was not asked for",
     0xb90402},
    {"TheRecordOfAnotherMachine",
     [](std::list<Instance> records) {
       // The replica's id is answered with the original's record.
       for (Instance& record : records) {
         if (record.ID == Replica)
           record = {.ID = Web01, .Type = 4, .FullPath = u"web01"};
       }
       return records;
     },
     0xb90402,
     std::string("for '") + ReplicaId + "' with an item of '" + Web01Id +
         "', which was not asked for",
     // Asked for both, the service gives the original's record twice.
     0xb90403},
};

void PrintTo(const Contradiction& contradiction, std::ostream* out) {
  *out << contradiction.Name;
}

class ContradictingInstances : public ReplicationTest,
                               public testing::WithParamInterface<Contradiction> {
protected:
  ContradictingInstances() {
    const auto answer = [this](const Ids& ids, std::list<Instance>& result) {
      result = GetParam().Answer(Vms.RecordsOf(ids));
    };
    Service.Handle(InstanceManagement::InstanceManager::GetList, answer);
    Service.Handle(InstanceManagement::CentralizedInstanceManager::GetInstanceList, answer);
  }
};

TEST_P(ContradictingInstances, AreRefusedBeforeAnythingIsSent) {
  const std::string replica = std::string("--vmid=") + ReplicaId;
  const std::string lines[] = {
      "failover vm " + replica,
      "failover vm --vmname=web01-replica --vmnetwork=lan",
      "fallback vm " + replica,
      "fallback vm " + replica + " --vmserver_name=esx1.lab --vmresource_pool=gold",
  };
  for (const char* road : Roads) {
    for (const std::string& line : lines)
      EXPECT_THAT(Halvcmd(line + road), FailedWith(GetParam().Code, GetParam().Refusal))
          << line << road;
    // The replicas are all the machines' records, of which the first one contradicts.
    const auto listed = Halvcmd(std::string("list replicas --vmid=") + Web01Id + road);
    EXPECT_THAT(listed, FailedWith(GetParam().ListedCode)) << road;
    EXPECT_EQ(listed.Out, "") << road;
  }
  EXPECT_THAT(Work.GetMessages(), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(VmReplication, ContradictingInstances, testing::ValuesIn(Contradictions),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
}  // namespace Testing
