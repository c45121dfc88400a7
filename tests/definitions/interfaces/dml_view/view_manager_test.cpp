#include <gtest/gtest.h>

#include "data/por/dump.h"
#include "interfaces/dml_view.h"
#include "tests/support/definitions/packet_text.h"
#include "tests/support/errors.h"

namespace Dml::ViewManagement {
namespace {

using namespace ViewManager;
using Testing::IsTrait;
using Testing::Packet;

const std::string Seven = "<is_empty>0</is_empty><value>VQYHAAAARQ==</value>";
const std::string Eight = "<is_empty>0</is_empty><value>VQYIAAAARQ==</value>";
const std::string NoUnit = "<is_empty>1</is_empty>";

TEST(ViewManager, OpensADynamicView) {
  std::uint32_t id = 0;
  std::vector<Por::SharedUnit> snapshot;
  const auto request = MakeOpenDynamicViewRequest({.Pattern = Por::Share(7u)}, id, snapshot);
  EXPECT_EQ(request->WriteRequestPacket(),
            Packet("<request_ViewManager_OpenDynamicView><specification><Pattern>" + Seven +
                   "</Pattern><Options>" + NoUnit +
                   "</Options></specification><viewID>0</viewID><snapshot><vector></vector>"
                   "</snapshot></request_ViewManager_OpenDynamicView>"));

  const auto outcome = request->ReadReplyPacket(
      Packet("<reply_ViewManager_OpenDynamicView><result>AQ==</result><viewID>41</viewID>"
             "<snapshot><vector><item>" +
             Eight + "</item><item>" + Seven +
             "</item></vector></snapshot></reply_ViewManager_OpenDynamicView>"));

  ASSERT_EQ(outcome.GetCode(), 0u) << outcome;
  EXPECT_EQ(id, 41u);
  ASSERT_EQ(snapshot.size(), 2u);
  EXPECT_EQ(*snapshot[0], Por::Unit(8u));
  EXPECT_EQ(*snapshot[1], Por::Unit(7u));
}

TEST(ViewManager, ReadsUpdatesAndGivesOneWithoutATypeTheDefault) {
  std::vector<ViewUpdate> updates;
  const auto outcome =
      MakeAcquireUpdatesRequest(41, updates)
          ->ReadReplyPacket(Packet(
              "<reply_ViewManager_AcquireUpdates><result>AQ==</result><updates><vector>"
              "<item version=\"2\"><Type>1</Type><Key>" +
              Seven + "</Key><PackedUpdate>" + Eight + "</PackedUpdate></item><item><Key>" +
              NoUnit + "</Key></item></vector></updates></reply_ViewManager_AcquireUpdates>"));

  ASSERT_EQ(outcome.GetCode(), 0u) << outcome;
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[0].Type, 1u);
  EXPECT_EQ(*updates[0].Key, Por::Unit(7u));
  EXPECT_EQ(*updates[0].PackedUpdate, Por::Unit(8u));
  EXPECT_EQ(updates[1].Type, 3u);
  EXPECT_EQ(updates[1].Key, nullptr);
}

TEST(ViewManager, SubscribesAndAddsAnInterest) {
  Subscription subscription;
  EXPECT_EQ(MakeSubscribeRequest({}, subscription)->WriteRequestPacket(),
            Packet("<request_ViewManager_Subscribe><spec></spec><subscription><ID>0</ID>"
                   "</subscription></request_ViewManager_Subscribe>"));

  Topic topic;
  const TopicSpec spec{.Subscription = 5, .Interest = {Por::Share(7u), Por::Share(8u)}};
  EXPECT_EQ(MakeAddInterestRequest(spec, topic)->WriteRequestPacket(),
            Packet("<request_ViewManager_AddInterest><spec><Subscription>5</Subscription>"
                   "<Interest version=\"2\"><Pattern>" +
                   Seven + "</Pattern><Options>" + Eight + "</Options>" + IsTrait("Dml::ViewSpec") +
                   "</Interest></spec><topic><ID version=\"2\"><Subscriber>0</Subscriber>"
                   "<Interest>0</Interest>" +
                   IsTrait("Dml::ViewManagement::TopicID") +
                   "</ID><Content><vector></vector></Content></topic>"
                   "</request_ViewManager_AddInterest>"));
}

}  // namespace
}  // namespace Dml::ViewManagement
