// A reply whose last result, a list of units, is read while its bytes are still arriving.

#include <gmock/gmock.h>

#include "enterprise/common/ipc/binding/error_codes.h"
#include "enterprise/common/por/unit.h"
#include "interfaces/dml_view.h"
#include "tests/support/errors.h"
#include "tests/support/stubs/stub.h"

namespace Binding {
namespace {

using namespace Dml::ViewManagement::ViewManager;
using testing::ElementsAre;
using Rows = std::vector<std::uint32_t>;

constexpr Common::ErrorCode Lost = 0x260011;

/// Hands out a packet in pieces of one size; after `end` bytes, it stops, failed with `failure`.
class PiecedSource final : public ReplySource {
public:
  PiecedSource(std::string packet, std::size_t size, std::size_t end = std::string::npos,
               Common::Error failure = {})
    : Packet(std::move(packet)),
      Size(size),
      End(std::min(end, Packet.size())),
      Failure(std::move(failure)) {}

  std::optional<std::string_view> Next() override {
    if (Offset == End)
      return std::nullopt;
    const std::size_t taken = std::min(Size, End - Offset);
    Offset += taken;
    return std::string_view(Packet).substr(Offset - taken, taken);
  }
  Common::Error GetFailure() const override { return Failure; }

private:
  const std::string Packet;
  const std::size_t Size;
  const std::size_t End;
  std::size_t Offset = 0;
  const Common::Error Failure;
};

/// The reply to OpenDynamicView, which has a result before the list: view 7 with rows 1, 2, 3.
std::string MakeReply(const Common::Error& result = {}) {
  std::uint32_t none = 0;
  std::vector<Por::SharedUnit> nothing;
  const auto stub = Testing::MakeStub(OpenDynamicView, [&](const auto&, auto& view, auto& rows) {
    view = 7;
    for (std::uint32_t row = 1; row <= 3; ++row)
      rows.push_back(Por::Share(Por::Unit(Por::Composite{{"Row", row}})));
    return result;
  });
  return stub.Serve(MakeOpenDynamicViewRequest({}, none, nothing)->WriteRequestPacket());
}

struct Read {
  Common::Error Outcome;
  Rows Delivered;
  std::uint32_t View = 0;
};

Read ReadStreamed(ReplySource& source) {
  Read read;
  std::vector<Por::SharedUnit> unused;
  const RequestPtr request = MakeOpenDynamicViewRequest({}, read.View, unused);
  request->StreamLastResult([&](Por::Unit* row) {
    read.Delivered.push_back(row ? row->GetOr<std::uint32_t>("Row") : 0);
  });
  read.Outcome = request->ReadReplyStream(source);
  EXPECT_TRUE(unused.empty());
  return read;
}

TEST(StreamedReply, GivesTheSameItemsHoweverTheBytesAreCut) {
  const std::string reply = MakeReply();
  for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{7}, reply.size()}) {
    PiecedSource source(reply, size);
    const Read read = ReadStreamed(source);
    EXPECT_FALSE(read.Outcome) << size << read.Outcome;
    EXPECT_THAT(read.Delivered, ElementsAre(1, 2, 3)) << size;
    EXPECT_EQ(read.View, 7u) << size;
  }
  // Read whole, the items go to the sink all the same.
  Read whole;
  std::vector<Por::SharedUnit> rows;
  const RequestPtr request = MakeOpenDynamicViewRequest({}, whole.View, rows);
  request->StreamLastResult(
      [&](Por::Unit* row) { whole.Delivered.push_back(row->GetOr<std::uint32_t>("Row")); });
  EXPECT_FALSE(request->ReadReplyPacket(reply));
  EXPECT_THAT(whole.Delivered, ElementsAre(1, 2, 3));
}

TEST(StreamedReply, KnowsAFailedResultBeforeAnyItem) {
  PiecedSource source(MakeReply(Common::Error(0x40004)), 1);
  const Read read = ReadStreamed(source);
  EXPECT_EQ(read.Outcome.GetCode(), 0x40004u);
  EXPECT_THAT(read.Delivered, ElementsAre());
}

TEST(StreamedReply, DeliversTheItemsBeforeAFailure) {
  const std::string reply = MakeReply();
  const std::size_t third = reply.rfind("<item>");

  // The bytes stop inside the third item: theirs is the failure.
  PiecedSource cut(reply, 5, third + 10, Common::Error(Lost));
  const Read lost = ReadStreamed(cut);
  EXPECT_EQ(lost.Outcome.GetCode(), Lost);
  EXPECT_THAT(lost.Delivered, ElementsAre(1, 2));

  // The third item cannot be read.
  std::string garbled = reply;
  garbled.replace(garbled.find("<value>", third) + 7, 4, "!!!!");
  PiecedSource source(garbled, 5);
  const Read unreadable = ReadStreamed(source);
  EXPECT_EQ(unreadable.Outcome.GetCode(), Code::UnreadableReply);
  EXPECT_THAT(unreadable.Delivered, ElementsAre(1, 2));

  // The third's tag is garbled: that ends the list no more than it would a whole packet.
  std::string misnamed = reply;
  misnamed.replace(third, 6, "<itex>");
  PiecedSource garbledTag(misnamed, 5);
  const Read unended = ReadStreamed(garbledTag);
  EXPECT_EQ(unended.Outcome.GetCode(), Code::UnreadableReply);
  EXPECT_THAT(unended.Delivered, ElementsAre(1, 2));

  // The third holds no unit: the sink says what that means.
  std::string vacant = reply;
  const std::size_t value = vacant.find("<is_empty>0</is_empty>", third);
  vacant.replace(value, vacant.find("</item>", value) - value, "<is_empty>1</is_empty>");
  PiecedSource empty(vacant, 5);
  EXPECT_THAT(ReadStreamed(empty).Delivered, ElementsAre(1, 2, 0));
}

TEST(StreamedReply, IsNeverASuccessUnlessWhole) {
  const std::string reply = MakeReply();
  for (std::size_t end = 0; end < reply.size() - 1; ++end) {
    PiecedSource source(reply, 3, end);
    const Read read = ReadStreamed(source);
    ASSERT_EQ(read.Outcome.GetCode(), Code::UnreadableReply) << end;
    ASSERT_LE(read.Delivered.size(), 3u);
  }
}

TEST(StreamedReply, LetsWhatTheSinkThrowsThrough) {
  PiecedSource source(MakeReply(), 4);
  std::uint32_t view = 0;
  std::vector<Por::SharedUnit> unused;
  const RequestPtr request = MakeOpenDynamicViewRequest({}, view, unused);
  int seen = 0;
  request->StreamLastResult([&](Por::Unit*) {
    if (++seen == 2)
      throw Common::Error(0x1234);
  });
  EXPECT_ERROR(0x1234, (void)request->ReadReplyStream(source));
  EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace Binding
