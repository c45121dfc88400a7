/*
 * Checks how a request turns its arguments into a packet and a reply packet into results, and how
 * a stub does the reverse around a handler. Inputs are written as they stood when the request was
 * built, while outputs are assigned to the caller's own variables when a reply is read, so those
 * variables must outlive the request. Expected packets are spelled out in full, so a change in the
 * order or form of the elements shows.
 */
#include <gmock/gmock.h>

#include "data/por/unit.h"
#include "interfaces/message_processor.h"
#include "interfaces/sample.h"
#include "tests/support/definitions/packet_text.h"
#include "tests/support/errors.h"
#include "tests/support/stubs/stub.h"
#include "tests/support/trace_recorder.h"

namespace Binding {
namespace {

using namespace Testing;
using namespace Tol::MessageProcessor;
using Common::Guid;
using Names = std::vector<std::u16string>;

constexpr Guid First = Common::MakeGuid("11111111-0000-0000-0000-00000000000A");
constexpr Guid Second = Common::MakeGuid("22222222-0000-0000-0000-00000000000B");
const std::string Success = "<result>AQ==</result>";

// Takes the elements as they are and in the order given, so that a test can leave out or misplace
// the result.
std::string ProcessReply(const std::string& elements) {
  return Packet("<reply_MessageProcessor_Process>" + elements +
                "</reply_MessageProcessor_Process>");
}

TEST(Request, HoldsItsArgumentsAsTheyWereWhenItWasBuilt) {
  Tol::CommandMessage message{.Command = First,
                              .Argument = Por::Share(true),
                              .Origin = Tol::ActivityOrigin{.ParentActivity = Second},
                              .ID = "id",
                              .ForceQueue = u"queue"};
  Guid activity;

  const RequestPtr request = MakeProcessRequest(message, activity);
  // Both variables change before the packet is written. A request that only referred to them would
  // write an empty message and Second as the activity, instead of the zeros it held at the start.
  message = {};
  activity = Second;

  EXPECT_EQ(request->GetComponentId(), 304u);
  EXPECT_EQ(request->GetMethodId(), 1u);
  EXPECT_EQ(request->GetComponentVersion(), 5u);
  // Members left unset are written too: Environment is marked as empty, and TargetMachine is the
  // zero guid.
  EXPECT_EQ(request->WriteRequestPacket(),
            "\xEF\xBB\xBF<XML_SERIALIZER><request_MessageProcessor_Process><message>"
            "<Command>11111111-0000-0000-0000-00000000000A</Command>"
            "<Argument><is_empty>0</is_empty><value>VQEBRQ==</value></Argument>"
            R"(<Origin><optional_type><is_null>0</is_null><value version="1">)"
            "<ParentProcess>00000000-0000-0000-0000-000000000000</ParentProcess>"
            "<ParentActivity>22222222-0000-0000-0000-00000000000B</ParentActivity>"
            R"(<traits><trait  name="Is" type="StringValue">Tol::ActivityOrigin</trait></traits>)"
            "</value></optional_type></Origin><Environment><is_empty>1</is_empty></Environment>"
            "<ID>id</ID><TargetMachine>00000000-0000-0000-0000-000000000000</TargetMachine>"
            "<ForceQueue>queue</ForceQueue></message>"
            "<activity>00000000-0000-0000-0000-000000000000</activity>"
            "</request_MessageProcessor_Process></XML_SERIALIZER>");
}

TEST(Request, GivesAVersionOnlyToWhatLiesInsideAnArgument) {
  // The message is the argument itself and has no version attribute, while Operation within it
  // says version 5.
  EXPECT_EQ(MakeControlRequest({.Subject = First, .Operation = {1}})->WriteRequestPacket(),
            Packet("<request_MessageProcessor_Control><message>"
                   "<Subject>11111111-0000-0000-0000-00000000000A</Subject>"
                   R"(<Operation version="5"><Action>1</Action>)"
                   "<Solution><is_empty>1</is_empty></Solution>" +
                   IsTrait("Tol::Decision") +
                   "</Operation><TargetMachine>00000000-0000-0000-0000-000000000000</TargetMachine>"
                   "</message></request_MessageProcessor_Control>"));
}

TEST(Request, DeliversResultsOnlyAfterAResultThatSaysSuccess) {
  const std::string id = "<activity>22222222-0000-0000-0000-00000000000B</activity>";
  std::string failure = MakeReplyPacket(Process.Descriptor(), Common::Error(0x40011));
  // A good activity is added to the failed reply, so that only the failed result can keep it from
  // being delivered.
  failure.insert(failure.find("</reply_"), id);
  // The result must come before the activity, and in the element of the method that was called:
  // the id followed by Success fails, although both are there.
  const struct {
    std::string Packet;
    bool Fails;
    // First is what the variable holds before reading, so here it means untouched; Second means
    // delivered.
    Guid Activity;
  } cases[] = {
      {ProcessReply(Success + id), false, Second},
      {failure, true, First},
      {ProcessReply(id), true, First},
      {ProcessReply(id + Success), true, First},
      {ProcessReply("<result></result>" + id), true, First},
      {ProcessReply("<result>AQID</result>" + id), true, First},
      {Packet("<reply_MessageProcessor_Control>" + Success + "</reply_MessageProcessor_Control>"),
       true, First},
      {"not a packet", true, First},
  };
  for (const auto& each : cases) {
    Guid activity = First;
    const Common::Error outcome = MakeProcessRequest({}, activity)->ReadReplyPacket(each.Packet);
    EXPECT_EQ(static_cast<bool>(outcome), each.Fails) << each.Packet;
    EXPECT_EQ(activity, each.Activity) << each.Packet;
  }
}

TEST(Request, OnlyTracesAResultArgumentThatIsMissing) {
  const TraceRecorder trace;
  Guid activity = First;

  // An error converts to false when it is a success. With the result present, the absent activity
  // leaves the variable alone and costs one trace line.
  EXPECT_FALSE(MakeProcessRequest({}, activity)->ReadReplyPacket(ProcessReply(Success)));

  EXPECT_EQ(activity, First);
  EXPECT_EQ(trace.Lines().size(), 1u);
}

TEST(Request, SendsAndReadsEachArgumentByItsDirection) {
  // One obscured text stands for "open sesame" both ways: the password is written as it, and the
  // key is read back from it.
  const ScopedObscurerKey obscurerKey;
  const auto view = std::make_shared<std::uint32_t>(8);
  std::u16string key = u"not sent";
  Names names{u"a"};

  const RequestPtr request = Sample::Vault::MakeOpenRequest(2, u"open sesame", view, key, names);
  const Common::Error outcome = request->ReadReplyPacket(
      Packet("<reply_Vault_Open>" + Success +
             "<view><shared_ptr><raw_ptr><ptr_mark>1</ptr_mark><ptr_value>9</ptr_value></raw_ptr>"
             "</shared_ptr></view><key>" +
             obscurerKey.OpenSesame +
             "</key>"
             "<names><vector><item>b</item></vector></names></reply_Vault_Open>"));

  // Written after the reply was read, yet it still has view 8 and the name a, because what a reply
  // brings does not enter what is sent. The key is absent, being a result only.
  EXPECT_EQ(request->WriteRequestPacket(),
            Packet("<request_Vault_Open><mode>2</mode><password>" + obscurerKey.OpenSesame +
                   "</password>"
                   "<view><shared_ptr><raw_ptr><ptr_mark>1</ptr_mark><ptr_value>8</ptr_value>"
                   "</raw_ptr></shared_ptr></view><names><vector><item>a</item></vector></names>"
                   "</request_Vault_Open>"));
  EXPECT_EQ(request->GetDescriptor().MethodVersion, 2u);
  EXPECT_FALSE(outcome) << outcome;
  EXPECT_EQ(key, u"open sesame");
  // The list in the reply replaces the caller's a and is not appended to it.
  EXPECT_EQ(names, Names{u"b"});
}

TEST(Stub, ServesARequestWithAHandler) {
  const ScopedObscurerKey obscurerKey;
  // This handler returns nothing: it reports a failure by throwing, and a plain return is answered
  // as success.
  const Stub stub = MakeStub(Sample::Vault::Open, [](std::uint32_t mode, const auto& password,
                                                     const auto&, auto& key, Names& names) {
    if (mode == 0)
      throw Common::Error(0x40011);
    key = password + u"!";
    names.push_back(u"b");
  });
  std::u16string key;
  Names names{u"a"};
  // Makes the whole round trip and gives the code of the outcome. Each call builds a new request,
  // which takes up the names as they are by then.
  const auto open = [&](std::uint32_t mode) {
    const RequestPtr request = Sample::Vault::MakeOpenRequest(mode, u"pw", nullptr, key, names);
    return request->ReadReplyPacket(stub.Serve(request->WriteRequestPacket())).GetCode();
  };

  // The handler throws before it touches the key or the names, so the next call still starts with
  // only a in the list.
  EXPECT_EQ(open(0), 0x40011u);
  EXPECT_EQ(open(1), 0u);
  EXPECT_EQ(key, u"pw!");
  // The handler was given the caller's a and added b to it, and the full list came back.
  EXPECT_EQ(names, (Names{u"a", u"b"}));
  EXPECT_EQ(MakeStub(Sample::Vault::Ping, [] {})
                .Serve(Packet("<request_Vault_Ping></request_Vault_Ping>")),
            Packet("<reply_Vault_Ping>" + Success + "</reply_Vault_Ping>"));
}

}  // namespace
}  // namespace Binding
