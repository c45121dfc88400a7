// A reply whose last result, a list of units, is read while its bytes are still arriving.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>

#include <gmock/gmock.h>

#include "data/por/unit.h"
#include "interfaces/dml_view.h"
#include "requests/binding/error_codes.h"
#include "requests/binding/item_relay.h"
#include "tests/support/errors.h"
#include "tests/support/patience.h"
#include "tests/support/stubs/stub.h"

namespace Binding {
namespace {

using namespace Dml::ViewManagement::ViewManager;
using testing::ElementsAre;
using Rows = std::vector<std::uint32_t>;

constexpr Common::ErrorCode Lost = 0x260011;

/// Hands out a packet in pieces of one size; after `end` bytes, it stops, failed with `failure`.
class PiecedSource : public ReplySource {
public:
  PiecedSource(std::string packet, std::size_t size, std::size_t end = std::string::npos,
               Common::Error failure = {})
    : Packet(std::move(packet)),
      Size(size),
      End(std::min(end, Packet.size())),
      Failure(std::move(failure)) {}

  std::optional<std::string_view> Next() override {
    const std::size_t offset = Offset;
    if (offset == End)
      return std::nullopt;
    const std::size_t taken = std::min(Size, End - offset);
    Offset = offset + taken;
    return std::string_view(Packet).substr(offset, taken);
  }
  Common::Error GetFailure() const override { return Failure; }
  bool HasCome() const override { return Whole; }

  /// How many bytes it has handed out; from any thread.
  std::size_t GetOffset() const { return Offset; }

  /// Whether it says that its bytes have all come, which they have.
  bool Whole = false;

private:
  const std::string Packet;
  const std::size_t Size;
  const std::size_t End;
  std::atomic<std::size_t> Offset = 0;
  const Common::Error Failure;
};

/// After `end` bytes it waits, as for a service that has nothing more to send yet, until it is
/// abandoned, or else until it takes that for a hang and says that nobody abandoned it.
class StallingSource final : public PiecedSource {
public:
  StallingSource(std::string packet, std::size_t size, std::size_t end)
    : PiecedSource(std::move(packet), size, end) {}

  std::optional<std::string_view> Next() override {
    if (std::optional<std::string_view> piece = PiecedSource::Next())
      return piece;
    std::unique_lock lock(Mutex);
    Stalled = true;
    Changed.notify_all();
    WaitedOut = !Changed.wait_for(lock, Testing::Patience, [this] { return Abandoned; });
    return std::nullopt;
  }
  Common::Error GetFailure() const override { return Common::Error(Lost); }
  void Abandon() override {
    {
      const std::lock_guard lock(Mutex);
      Abandoned = true;
    }
    Changed.notify_all();
  }

  bool WasWaitedOut() {
    const std::lock_guard lock(Mutex);
    return WaitedOut;
  }

  /// Until its reader waits for bytes, or until that is taken for a hang.
  void AwaitStall() {
    std::unique_lock lock(Mutex);
    Changed.wait_for(lock, Testing::Patience, [this] { return Stalled; });
  }

private:
  std::mutex Mutex;
  std::condition_variable Changed;
  bool Stalled = false;
  bool Abandoned = false;
  bool WaitedOut = false;
};

/// The reply to OpenDynamicView, which has a result before the list: view 7 with rows 1 to `count`.
std::string MakeReply(const Common::Error& result = {}, std::uint32_t count = 3) {
  std::uint32_t none = 0;
  std::vector<Por::SharedUnit> nothing;
  const auto stub = Testing::MakeStub(OpenDynamicView, [&](const auto&, auto& view, auto& rows) {
    view = 7;
    for (std::uint32_t row = 1; row <= count; ++row)
      rows.push_back(Por::Share(Por::Unit(Por::Composite{{"Row", row}})));
    return result;
  });
  return stub.Serve(MakeOpenDynamicViewRequest({}, none, nothing)->WriteRequestPacket());
}

/// Where the item of row `row`, counted from 1, begins.
std::size_t ItemAt(const std::string& reply, std::uint32_t row) {
  std::size_t at = reply.find("<item>");
  for (std::uint32_t before = 1; before < row; ++before)
    at = reply.find("<item>", at + 1);
  return at;
}

Rows Count(std::uint32_t first, std::uint32_t last) {
  Rows rows(last + 1 - first);
  std::iota(rows.begin(), rows.end(), first);
  return rows;
}

struct Read {
  Common::Error Outcome;
  Rows Delivered;
  std::uint32_t View = 0;
};

Read ReadFrom(ReplySource& source) {
  Read read;
  std::vector<Por::SharedUnit> unused;
  const RequestPtr request = MakeOpenDynamicViewRequest({}, read.View, unused);
  request->StreamLastResult([&](const Por::Unit* row) {
    read.Delivered.push_back(row ? row->GetOr<std::uint32_t>("Row") : 0);
  });
  read.Outcome = request->ReadReplyStream(source);
  EXPECT_TRUE(unused.empty());
  return read;
}

/// A reply is read on a thread of its own, or else, when its bytes have all come, where it is
/// asked for.
class StreamedReplies : public testing::TestWithParam<bool> {
protected:
  Read ReadStreamed(PiecedSource& source) const {
    source.Whole = GetParam();
    return ReadFrom(source);
  }
};

INSTANTIATE_TEST_SUITE_P(, StreamedReplies, testing::Bool(),
                         [](const auto& info) { return info.param ? "Come" : "Coming"; });

TEST_P(StreamedReplies, GivesTheSameItemsHoweverTheBytesAreCut) {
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
      [&](const Por::Unit* row) { whole.Delivered.push_back(row->GetOr<std::uint32_t>("Row")); });
  EXPECT_FALSE(request->ReadReplyPacket(reply));
  EXPECT_THAT(whole.Delivered, ElementsAre(1, 2, 3));
}

TEST_P(StreamedReplies, KnowsAFailedResultBeforeAnyItem) {
  PiecedSource source(MakeReply(Common::Error(0x40004)), 1);
  const Read read = ReadStreamed(source);
  EXPECT_EQ(read.Outcome.GetCode(), 0x40004u);
  EXPECT_THAT(read.Delivered, ElementsAre());
}

TEST_P(StreamedReplies, DeliversTheItemsBeforeAFailure) {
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

TEST_P(StreamedReplies, IsNeverASuccessUnlessWhole) {
  const std::string reply = MakeReply();
  for (std::size_t end = 0; end < reply.size() - 1; ++end) {
    PiecedSource source(reply, 3, end);
    const Read read = ReadStreamed(source);
    ASSERT_EQ(read.Outcome.GetCode(), Code::UnreadableReply) << end;
    ASSERT_LE(read.Delivered.size(), 3u);
  }
}

TEST_P(StreamedReplies, LetsWhatTheSinkThrowsThrough) {
  PiecedSource source(MakeReply(), 4);
  source.Whole = GetParam();
  std::uint32_t view = 0;
  std::vector<Por::SharedUnit> unused;
  const RequestPtr request = MakeOpenDynamicViewRequest({}, view, unused);
  int seen = 0;
  request->StreamLastResult([&](const Por::Unit*) {
    if (++seen == 2)
      throw Common::Error(0x1234);
  });
  EXPECT_ERROR(0x1234, (void)request->ReadReplyStream(source));
  EXPECT_EQ(seen, 2);
}

TEST(StreamedReply, GivesManyItemsInTheirOrderOnTheCallersThreadReadingFewAhead) {
  constexpr std::uint32_t Total = 3000;
  constexpr std::size_t Piece = 700;
  const std::string reply = MakeReply({}, Total);
  // The reader has at most the relay's capacity of items out, and then waits in the place of the
  // next one, whose bytes it has, with at most a piece more.
  const std::size_t readable = ItemAt(reply, Detail::ItemRelay::Capacity + 2) + Piece;
  ASSERT_LT(readable, reply.size());

  PiecedSource source(reply, Piece);
  const std::thread::id caller = std::this_thread::get_id();
  Rows delivered;
  std::size_t readAhead = 0;
  std::uint32_t view = 0;
  std::vector<Por::SharedUnit> unused;
  const RequestPtr request = MakeOpenDynamicViewRequest({}, view, unused);
  request->StreamLastResult([&](const Por::Unit* row) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    delivered.push_back(row->GetOr<std::uint32_t>("Row"));
    if (delivered.size() == 1) {
      // Time for a reader that took no heed of its user to read everything.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      readAhead = source.GetOffset();
    }
  });
  EXPECT_FALSE(request->ReadReplyStream(source));
  EXPECT_EQ(delivered, Count(1, Total));
  EXPECT_EQ(view, 7u);
  EXPECT_LE(readAhead, readable);
}

TEST_P(StreamedReplies, DeliversAllItemsBeforeAFailureFarIntoTheList) {
  constexpr std::uint32_t Total = 2000;
  constexpr std::uint32_t Bad = 1500;
  const std::string reply = MakeReply({}, Total);
  const std::size_t bad = ItemAt(reply, Bad);

  std::string garbled = reply;
  garbled.replace(garbled.find("<value>", bad) + 7, 4, "!!!!");
  std::string vacant = reply;
  const std::size_t value = vacant.find("<is_empty>0</is_empty>", bad);
  vacant.replace(value, vacant.find("</item>", value) - value, "<is_empty>1</is_empty>");
  Rows withEmpty = Count(1, Total);
  withEmpty[Bad - 1] = 0;

  struct Case {
    const char* Name;
    std::string Packet;
    std::size_t End;
    Common::ErrorCode Outcome;
    Rows Delivered;
  };
  const Case cases[] = {
      {"unreadable", garbled, std::string::npos, Code::UnreadableReply, Count(1, Bad - 1)},
      {"bytes stop", reply, bad + 10, Lost, Count(1, Bad - 1)},
      {"bytes stop after the list", reply, reply.rfind("</"), Lost, Count(1, Total)},
      {"empty item", vacant, std::string::npos, 0, withEmpty},
  };
  for (const Case& test : cases) {
    for (const std::size_t piece : {std::size_t{97}, std::size_t{64} << 10}) {
      const bool cut = test.End != std::string::npos;
      PiecedSource source(test.Packet, piece, test.End,
                          cut ? Common::Error(Lost) : Common::Error());
      const Read read = ReadStreamed(source);
      EXPECT_EQ(read.Outcome.GetCode(), test.Outcome) << test.Name << ' ' << piece;
      EXPECT_EQ(read.Delivered, test.Delivered) << test.Name << ' ' << piece;
    }
  }
}

TEST_P(StreamedReplies, AnItemWhoseBytesAreNoUnitFailsAsReadTheLongWay) {
  // The second row's value decodes to bytes that are no unit: in the plain form, with or without
  // white space, it must fail as it does where a reference keeps it from the plain reading.
  const std::string reply = MakeReply();
  const auto withValue = [&](std::string_view value) {
    std::string packet = reply;
    const std::size_t begin = packet.find("<value>", ItemAt(reply, 2)) + 7;
    packet.replace(begin, packet.find("</value>", begin) - begin, value);
    return packet;
  };
  // The codes and texts of the failure and of each cause under it.
  const auto chain = [](Common::Error error) {
    std::vector<std::pair<Common::ErrorCode, std::u16string>> causes;
    for (; error; error = error.GetNested())
      causes.emplace_back(error.GetCode(), error.GetText());
    return causes;
  };
  PiecedSource longWay(withValue("&#47;///"), 64 << 10);
  const Read expected = ReadStreamed(longWay);
  EXPECT_EQ(expected.Outcome.GetCode(), Code::UnreadableReply);
  EXPECT_GE(chain(expected.Outcome).size(), 2u);
  EXPECT_THAT(expected.Delivered, ElementsAre(1));
  for (const std::string_view value : {"////", " //\n// "}) {
    PiecedSource source(withValue(value), 64 << 10);
    const Read read = ReadStreamed(source);
    EXPECT_EQ(chain(read.Outcome), chain(expected.Outcome)) << value;
    EXPECT_EQ(read.Delivered, expected.Delivered) << value;
  }
}

TEST(StreamedReply, StopsItsReaderWhenTheSinkThrows) {
  const std::string reply = MakeReply({}, 2000);
  struct Case {
    const char* Name;
    std::size_t Stall;
    int ThrowAt;
  };
  // The reader waits for room, far ahead of the sink; or it waits for bytes that do not come. It
  // stops short of them while the sink holds an item only where it has no room left: the sink has
  // given back the places of the items before its batch at least, and a reader that has run out of
  // places waits for Refill of them. So the bytes stop where the reader gets whatever the timing:
  // a batch past the sink, within the places that it has for sure.
  using Relay = Detail::ItemRelay;
  constexpr int waitsAt = 250;
  const Case cases[] = {
      {"reader ahead", std::string::npos, 3},
      {"reader waits for bytes",
       ItemAt(reply, waitsAt + Relay::Capacity - Relay::Refill - Relay::BatchSize), waitsAt},
  };
  static_assert(Relay::Capacity - Relay::Refill > Relay::BatchSize);
  for (const Case& test : cases) {
    for (const bool plain : {true, false}) {
      StallingSource source(reply, 512, test.Stall);
      std::uint32_t view = 0;
      std::vector<Por::SharedUnit> unused;
      const RequestPtr request = MakeOpenDynamicViewRequest({}, view, unused);
      int seen = 0;
      request->StreamLastResult([&](const Por::Unit*) {
        if (++seen != test.ThrowAt)
          return;
        if (test.Stall != std::string::npos)
          source.AwaitStall();
        if (plain)
          throw std::runtime_error("gone");
        throw Common::Error(0x1234);
      });
      SCOPED_TRACE(test.Name);
      if (plain)
        EXPECT_THROW((void)request->ReadReplyStream(source), std::runtime_error);
      else
        EXPECT_ERROR(0x1234, request->ReadReplyStream(source));
      EXPECT_EQ(seen, test.ThrowAt);
      EXPECT_FALSE(source.WasWaitedOut());
    }
  }
}

}  // namespace
}  // namespace Binding
