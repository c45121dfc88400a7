#include <gmock/gmock.h>

#include "data/por/dump.h"
#include "data/por/errors.h"
#include "domains/protection/backup_method.h"
#include "domains/protection/protection_requests.h"
#include "interfaces/message_processor.h"
#include "tests/support/errors.h"
#include "tests/support/stubs/stub.h"
#include "tests/support/trace_recorder.h"

namespace Gtob {
namespace {

using Por::Composite;
using Por::Unit;
using testing::HasSubstr;

constexpr Common::Guid Plan = Common::MakeGuid("11111111-2222-3333-4444-555555555555");

TEST(BackupMethod, EachSourceOverridesTheOnesBeforeIt) {
  const Testing::TraceRecorder trace;
  Unit plan = Composite{{"DataType", 1u}};
  EXPECT_EQ(GetBackupMethod(plan).GetKind(), (BackupMethodKind{0, 1}));

  plan.Set("Parameters.Scheme.Kind", Composite{{"Type", 4u}, {"DataType", 0u}});
  EXPECT_EQ(GetBackupMethod(plan).GetKind(), (BackupMethodKind{4, 0}));

  plan.Set("Parameters.Scheme.TypeOfBackup", 2u);
  EXPECT_EQ(GetBackupMethod(plan).GetKind(), (BackupMethodKind{2, 1}));

  plan.Set("BackupMethod", 1u);
  EXPECT_EQ(GetBackupMethod(plan).GetKind(), (BackupMethodKind{1, 1}));

  EXPECT_THAT(trace.Lines(),
              testing::ElementsAre(HasSubstr("Invalid arguments for the 'back up now' activity.")));
}

TEST(ProtectionNow, RefusesABadPlan) {
  const Common::Error error = Testing::ErrorOf([] {
    MakeProtectionNowRequest(Composite{{"ID", Plan}, {"BackupMethod", 5u}});
  });
  EXPECT_EQ(error.GetCode(), 1u);
  EXPECT_EQ(error.GetText(), u"Cannot create method with type 5 and data type 0");

  EXPECT_ERROR(1, MakeProtectionNowRequest(Composite{{"ID", Plan}, {"DataType", 2u}}));
  EXPECT_ERROR(Por::Code::TypeMismatch,
               MakeProtectionNowRequest(Composite{{"ID", Plan}, {"BackupMethod", 1}}));
  EXPECT_ERROR(Por::Code::ElementNotFound,
               MakeProtectionNowRequest(Composite{{"BackupMethod", 1u}}));
}

TEST(ProtectionNow, StartsOneBackupOfATemporaryPlan) {
  const Unit body = Unit(Composite{{"Schedule", Plan},
                                   {"Model", Plan},
                                   {"BackupMethod", 2u},
                                   {"DataType", 0u},
                                   {"BackupLevel", 0u}})
                        .AddTrait("Is", u"Gtob::Protection::Plain::BackupRequestData");
  const Unit request =
      Unit(Composite{{"Type", Common::MakeGuid("F30407D6-601F-11E0-9C67-FF46DFD72085")},
                     {"Body", body}})
          .AddTrait("Is", u"Gtob::Protection::Plain::ProtectionRequestData");
  const Unit start =
      Unit(Composite{
               {"Schedule", Plan}, {"RequestData", request}, {"Level", Unit(u"").AddTrait("Nil")}})
          .AddTrait("Is", u"Gtob::Protection::Plain::StartProtectionArgument");
  const Unit temporary = Composite{{"ID", Plan}, {"BackupMethod", 2u}, {"IsTemporary", true}};

  EXPECT_EQ(*MakeProtectionNowRequest(
                Composite{{"ID", Plan}, {"BackupMethod", 2u}, {"IsTemporary", false}}),
            Unit(Composite{{"Arguments", start}, {"ProtectionPlanData", temporary}}));
}

TEST(DeletePlan, SendsThePlansIdentifierAndLearnsTheActivity) {
  constexpr Common::Guid Started{7};
  const Testing::Stub service = Testing::MakeStub(
      Tol::MessageProcessor::Process, [&](const Tol::CommandMessage& message, Common::Guid& id) {
        EXPECT_EQ(Common::GuidToString(message.Command), "C006D24E-E6ED-494A-9789-237CD3A814E7");
        EXPECT_THAT(message.Argument, testing::Pointee(Unit(Plan)));
        id = Started;
      });
  Common::Guid activity;

  const auto request = MakeDeletePlanRequest(Plan, activity);
  request->ReadReplyPacket(service.Serve(request->WriteRequestPacket())).ThrowIfFailed();

  EXPECT_EQ(activity, Started);
}

}  // namespace
}  // namespace Gtob
