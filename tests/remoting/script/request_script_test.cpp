/*
 * Checks the packet form of a request script and that a script stands on its own. One test writes
 * a call to an exact string and reads it back; the other decodes a cloned script as two different
 * methods.
 */
#include "remoting/script/request_script.h"

#include <gmock/gmock.h>

#include "data/packets/packet_deserializer.h"
#include "data/packets/packet_serializer.h"
#include "interfaces/security_manager.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/fake_service.h"

namespace Binding {
namespace {

using namespace SecurityManagement::SecurityManager;

TEST(RequestScripts, HaveTheDocumentedElements) {
  const Ipc::CallMessage call{149, 4, 54, {{"a", u"1"}, {"b", u"2"}}, "<p/>"};
  // The call's body goes in as base64, so its own markup cannot mix with the elements around it.
  const std::string packet =
      "\xEF\xBB\xBF<XML_SERIALIZER><ComponentID>149</ComponentID><MethodID>4</MethodID>"
      "<ComponentVersion>54</ComponentVersion><Properties><map>"
      "<item><first>a</first><second>1</second></item><item><first>b</first><second>2</second></"
      "item>"
      "</map></Properties><Packet>PHAvPg==</Packet></XML_SERIALIZER>";

  const auto out = Serialization::CreateXMLPacketSerializer();
  RequestScript(call).Serialize(*out);
  EXPECT_EQ(out->Finish(), packet);

  RequestScript read;
  read.Deserialize(*Serialization::CreateXMLPacketDeserializer(packet));
  EXPECT_EQ(read.GetCall(), call);
}

TEST(RequestScripts, OutliveTheirRequestAndDecodeOnlyAsItsMethod) {
  // The request and the script first made from it are temporaries, gone after this statement, so
  // the clone must hold all that is decoded below.
  const auto script = MakeRequestScript(*MakeRemoveTrustedCertificateRequest(u"host", 35))->Clone();

  EXPECT_THAT(Fake::Decode(RemoveTrustedCertificate, script.get()),
              testing::FieldsAre(u"host", 35));
  EXPECT_ERROR(Fake::Code::NotThatCall, Fake::Decode(GetTrustedHash, script.get()));
}

}  // namespace
}  // namespace Binding
