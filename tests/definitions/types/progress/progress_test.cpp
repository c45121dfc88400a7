#include "definitions/types/progress/progress.h"

#include <gtest/gtest.h>

#include "data/packets/packet_deserializer.h"
#include "data/packets/packet_serializer.h"
#include "tests/support/definitions/packet_text.h"
#include "tests/support/errors.h"

namespace Core {
namespace {

using Testing::Packet;

Progress Copying() {
  Progress progress;
  progress.SetTotal(10);
  progress.SetCurrent(4);
  progress.SetMessage(u"copying");
  progress.SetApplicationData({1, 2, 3});
  progress.SetTimestamp(1000);
  return progress;
}

void Read(const std::string& elements, Progress& progress) {
  *Serialization::CreateXMLPacketDeserializer(Packet(elements)) >> progress;
}

TEST(Progress, TravelsWithItsOwnTimestamp) {
  const std::string elements =
      "<Total>10</Total><Current>4</Current><Message>copying</Message>"
      "<ApplicationData>AQID</ApplicationData><Timestamp>1000</Timestamp>";
  const auto out = Serialization::CreateXMLPacketSerializer();
  *out << Copying();
  EXPECT_EQ(out->Finish(), Packet(elements));

  Progress read;
  Read(elements, read);
  EXPECT_EQ(read, Copying());
}

TEST(Progress, KeepsItsApplicationDataWhenNoneIsSent) {
  Progress progress = Copying();
  Read(
      "<Total>10</Total><Current>5</Current><Message></Message>"
      "<ApplicationData></ApplicationData><Timestamp>1001</Timestamp>",
      progress);

  EXPECT_EQ(progress.GetCurrent(), 5u);
  EXPECT_EQ(progress.GetMessage(), u"");
  EXPECT_EQ(progress.GetApplicationData().size(), 3u);
}

TEST(Progress, IsUnchangedByAnIncompleteReport) {
  Progress progress = Copying();
  const auto error = Testing::ErrorOf([&] {
    Read("<Total>20</Total><Current>5</Current><Message></Message><ApplicationData/>", progress);
  });

  EXPECT_NE(error.GetCode(), 0u);
  EXPECT_EQ(progress, Copying());
}

TEST(Progress, IsStampedByAChange) {
  Progress progress = Copying();
  progress.SetCurrent(5);
  EXPECT_NE(progress.GetTimestamp(), 1000);
}

}  // namespace
}  // namespace Core
