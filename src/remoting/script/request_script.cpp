/*
 * Turns a call into tagged elements and back. Writing and reading go through the same five tags in
 * the same order, so a change to one side needs the same change to the other. The properties form
 * a map of name and value pairs, and the packet travels as bytes, though a call holds it as text.
 */
#include "remoting/script/request_script.h"

#include "data/serialize/element_names.h"
#include "data/serialize/scopes.h"
#include "remoting/client/call_message.h"

namespace Binding {
namespace {

using namespace Serialization;

constexpr Tag ComponentTag{"ComponentID"};
constexpr Tag MethodTag{"MethodID"};
constexpr Tag VersionTag{"ComponentVersion"};
constexpr Tag PropertiesTag{"Properties"};
constexpr Tag PacketTag{"Packet"};

void WriteProperties(Serializer& out, const Request::PropertyMap& properties) {
  const WriteMetaInfoScope field(out, PropertiesTag);
  const WriteMetaInfoScope map(out, {ElementName::Map});
  for (const auto& [name, value] : properties) {
    const WriteMetaInfoScope item(out, {ElementName::Item});
    out.Write({ElementName::First}, name);
    out.Write({ElementName::Second}, value);
  }
}

Request::PropertyMap ReadProperties(Deserializer& in) {
  const ReadMetaInfoScope field(in, PropertiesTag);
  const ReadMetaInfoScope map(in, {ElementName::Map});
  Request::PropertyMap properties;
  // No count is written: the map ends at the first tag that is not an item, so an empty map gives
  // no properties.
  while (in.PeekNextTag().Name == ElementName::Item) {
    const ReadMetaInfoScope item(in, {ElementName::Item});
    std::string name;
    in.Read({ElementName::First}, name);
    // The name must be read first, as it picks the entry that the value is read into.
    in.Read({ElementName::Second}, properties[name]);
  }
  return properties;
}

}  // namespace

void RequestScript::Serialize(Serializer& out) const {
  out.Write(ComponentTag, Call.ComponentId);
  out.Write(MethodTag, Call.MethodId);
  out.Write(VersionTag, Call.ComponentVersion);
  WriteProperties(out, Call.Properties);
  out.Write(PacketTag, Ipc::AsBytes(Call.Packet));
}

void RequestScript::Deserialize(Deserializer& in) {
  // Filled apart from the member, so that an element that fails halfway leaves Call untouched.
  Ipc::CallMessage call;
  in.Read(ComponentTag, call.ComponentId);
  in.Read(MethodTag, call.MethodId);
  in.Read(VersionTag, call.ComponentVersion);
  call.Properties = ReadProperties(in);
  Ipc::Bytes packet;
  in.Read(PacketTag, packet);
  call.Packet = Ipc::AsText(packet);
  Call = std::move(call);
}

std::unique_ptr<RequestScript> MakeRequestScript(const Request& request) {
  return std::make_unique<RequestScript>(Ipc::MakeCallMessage(request));
}

}  // namespace Binding
