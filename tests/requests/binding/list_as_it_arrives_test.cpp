// A reply whose last result, a list of ids, is written into the caller's list as its bytes arrive.
// It must read as the whole packet reads, whatever the form of the items and wherever the bytes
// end.

#include <gmock/gmock.h>

#include "base/common/guid.h"
#include "interfaces/instance.h"
#include "requests/binding/error_codes.h"
#include "tests/support/stubs/stub.h"

namespace Binding {
namespace {

using namespace InstanceManagement::InstanceManager;
using Ids = std::list<Common::Guid>;

constexpr Common::ErrorCode Lost = 0x260011;

/// Hands out a packet in pieces of one size; after `end` bytes, it stops, failed with `failure`.
class PiecedSource final : public ReplySource {
public:
  PiecedSource(std::string_view packet, std::size_t size, std::size_t end, Common::Error failure)
    : Packet(packet), Size(size), End(std::min(end, packet.size())), Failure(std::move(failure)) {}

  std::optional<std::string_view> Next() override {
    if (Offset == End)
      return std::nullopt;
    const std::size_t taken = std::min(Size, End - Offset);
    Offset += taken;
    return Packet.substr(Offset - taken, taken);
  }
  Common::Error GetFailure() const override { return Failure; }
  bool HasCome() const override { return false; }

private:
  const std::string_view Packet;
  const std::size_t Size;
  const std::size_t End;
  std::size_t Offset = 0;
  const Common::Error Failure;
};

Common::Guid NumberedGuid(std::uint32_t number) {
  Common::Guid guid;
  guid.Data1 = number;
  guid.Data4[7] = 0xAB;
  return guid;
}

/// The reply with ids 1 to `count`.
std::string MakeReply(std::uint32_t count) {
  const auto stub = Testing::MakeStub(GetInstancesOfType, [&](auto, const auto&, Ids& ids) {
    for (std::uint32_t number = 1; number <= count; ++number)
      ids.push_back(NumberedGuid(number));
    return Common::Error();
  });
  Ids none;
  return stub.Serve(MakeGetInstancesOfTypeRequest(4, {}, none)->WriteRequestPacket());
}

struct Read {
  Common::Error Outcome;
  Ids Got;
};

/// The reply read whole, as a reply not read as it arrives is.
Read ReadWhole(std::string_view packet) {
  Read read{.Got = {NumberedGuid(99)}};
  read.Outcome = MakeGetInstancesOfTypeRequest(4, {}, read.Got)->ReadReplyPacket(packet);
  return read;
}

Read ReadArriving(std::string_view packet, std::size_t size, std::size_t end,
                  const Common::Error& failure) {
  Read read{.Got = {NumberedGuid(99)}};
  PiecedSource source(packet, size, end, failure);
  const RequestPtr request = MakeGetInstancesOfTypeRequest(4, {}, read.Got);
  request->ReadLastResultAsItArrives([] {});
  EXPECT_TRUE(request->StreamsLastResult());
  read.Outcome = request->ReadReplyStream(source);
  return read;
}

std::string Replaced(std::string packet, std::string_view what, std::string_view with) {
  const std::size_t at = packet.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  return packet.replace(at, what.size(), with);
}

TEST(ListAsItArrives, ReadsAsTheWholePacketInAnyPiecesAndForms) {
  const std::string reply = MakeReply(40);
  const std::string second = Common::GuidToString(NumberedGuid(2));
  const std::string third = Common::GuidToString(NumberedGuid(3));
  const struct {
    const char* Case;
    std::string Packet;
  } cases[] = {
      {"plain", reply},
      {"braced", Replaced(reply, second, "{" + second + "}")},
      {"spaced", Replaced(reply, second, " " + second + "\n")},
      {"escaped", Replaced(reply, second, "&#x30;" + second.substr(1))},
      {"commented", Replaced(reply, second, second + "<!-- note -->")},
      {"no id", Replaced(reply, second, "zz")},
      {"empty", Replaced(reply, "<item>" + second + "</item>", "<item/>")},
      {"attributed", Replaced(reply, "<item>" + second, "<item version=\"2\">" + second)},
      {"ends at a stranger", Replaced(reply, "<item>" + third, "<other/><item>" + third)},
      {"unreadable item", Replaced(reply, "<item>" + second + "</item>", "<item><a></item>")},
      {"unended", reply.substr(0, reply.find("<item>" + third))},
  };
  for (const auto& [name, packet] : cases) {
    const Read whole = ReadWhole(packet);
    for (const std::size_t size :
         {std::size_t{1}, std::size_t{7}, std::size_t{50}, packet.size()}) {
      const Read arriving = ReadArriving(packet, size, std::string::npos, {});
      EXPECT_EQ(arriving.Outcome.GetCode(), whole.Outcome.GetCode()) << name << ", by " << size;
      // After a failure the list may be partly written, as in a whole packet it may not.
      if (!whole.Outcome) {
        EXPECT_EQ(arriving.Got, whole.Got) << name << ", by " << size;
      }
    }
  }
  const Read plain = ReadArriving(reply, 7, std::string::npos, {});
  ASSERT_FALSE(plain.Outcome);
  EXPECT_EQ(plain.Got.size(), 40u);
  EXPECT_EQ(plain.Got.back(), NumberedGuid(40));
}

TEST(ListAsItArrives, FailsAsTheConnectionDoesWhenTheBytesStop) {
  const std::string reply = MakeReply(40);
  for (const std::size_t end :
       {std::size_t{0}, reply.find("<item>") + 3, reply.size() / 2, reply.size() - 1}) {
    for (const std::size_t size : {std::size_t{1}, std::size_t{64}}) {
      EXPECT_EQ(ReadArriving(reply, size, end, Common::Error(Lost)).Outcome.GetCode(), Lost) << end;
      // Without a failure of its own, the source's early end is an unreadable reply.
      EXPECT_EQ(ReadArriving(reply, size, end, {}).Outcome.GetCode(), Code::UnreadableReply) << end;
    }
  }
}

}  // namespace
}  // namespace Binding
