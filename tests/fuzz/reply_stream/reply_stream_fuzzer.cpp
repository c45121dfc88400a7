// The input is a byte that says how to cut the rest into pieces, and then a reply to
// OpenStaticView, OpenDynamicView or GetInstancesOfType, with "{{...}}" put into base64 as in
// reply_packet. The pull reader walks it piece by piece, and the reply is read as it arrives: each
// must come out as it does from the whole packet at once.

#include <functional>

#include "data/packets/packet_stream.h"
#include "data/por/unit.h"
#include "data/por/walking_route.h"
#include "files/xml/format.h"
#include "interfaces/dml_view.h"
#include "interfaces/instance.h"
#include "requests/binding/request.h"
#include "tests/fuzz/support/target.h"

namespace {

using namespace Dml::ViewManagement::ViewManager;

/// Hands out the packet in pieces of 0 to 31 bytes, in sizes that the seed picks; all of it at
/// once for a seed of 0.
class Pieces final : public Binding::ReplySource {
public:
  Pieces(std::string_view packet, std::uint8_t seed) : Packet(packet), State(seed) {}

  std::optional<std::string_view> Next() override {
    if (Offset == Packet.size())
      return std::nullopt;
    constexpr std::uint32_t Multiplier = 1103515245, Increment = 12345, Sizes = 32;
    State = State * Multiplier + Increment;
    const std::size_t size = State == Increment ? Packet.size() : (State >> 16) % Sizes;
    const std::string_view piece = Packet.substr(Offset, size);
    Offset += piece.size();
    return piece;
  }
  Common::Error GetFailure() const override { return {}; }

private:
  const std::string_view Packet;
  std::uint32_t State;
  std::size_t Offset = 0;
};

/// What the pull reader finds: elements with an even name are entered and written as name(...),
/// with their version, the others taken whole, an `a` the quick way where it can be; a refusal is
/// its code.
std::string Walk(std::string_view packet, std::uint8_t seed) {
  Pieces pieces(packet, seed);
  Serialization::PacketStream stream([&pieces] { return pieces.Next(); });
  std::string walk;
  const std::function<void()> children = [&] {
    for (;;) {
      if (const std::optional<std::string_view> plain = stream.TakePlainChild("a")) {
        walk += '[' + std::string(*plain) + ']';
        continue;
      }
      if (!stream.NextChild())
        break;
      const std::string name = stream.ChildName();
      if (name.size() % 2 == 0) {
        walk += name + ':' + std::to_string(stream.EnterChild()) + '(';
        children();
        walk += ')';
      } else {
        walk += '[' + std::string(stream.TakeChild()) + ']';
      }
    }
  };
  try {
    children();
    stream.Finish();
  } catch (const Common::Error& error) {
    walk += '!' + std::to_string(error.GetCode());
  }
  return walk;
}

/// The items as their bytes: a double that is NaN equals no other unit, not even itself, and the
/// same item must read the same either way.
struct Read {
  Common::ErrorCode Outcome = 0;
  std::vector<std::optional<Por::Blob>> Items;
};

/// Reads the reply whole, or else as it arrives in pieces.
template <class MakeRequest>
Read ReadReply(std::string_view packet, std::optional<std::uint8_t> seed, MakeRequest make) {
  Read read;
  const Binding::RequestPtr request = make();
  request->StreamLastResult([&read](const Por::Unit* item) {
    std::optional<Por::Blob>& written = read.Items.emplace_back();
    if (item)
      Por::Util::WriteUnitToBlob(*item, written.emplace());
  });
  Pieces pieces(packet, seed.value_or(0));
  read.Outcome =
      (seed ? request->ReadReplyStream(pieces) : request->ReadReplyPacket(packet)).GetCode();
  return read;
}

/// The text between two tags is passed over unchecked as the reply arrives, so only a reply that
/// is read whole must be read so as it arrives.
template <class MakeRequest>
void CheckReply(std::string_view packet, std::uint8_t seed, MakeRequest make) {
  const Read whole = ReadReply(packet, std::nullopt, make);
  if (whole.Outcome != 0)
    return;
  const Read streamed = ReadReply(packet, seed, make);
  Fuzz::Require(streamed.Outcome == 0, "a reply read whole is read as it arrives");
  Fuzz::Require(whole.Items == streamed.Items, "it gives the same items either way");
}

/// The same for a list of ids, which is written into the caller's list as it arrives.
void CheckIds(std::string_view packet, std::uint8_t seed) {
  using namespace InstanceManagement::InstanceManager;
  std::list<Common::Guid> whole;
  if (MakeGetInstancesOfTypeRequest(0, {}, whole)->ReadReplyPacket(packet))
    return;
  std::list<Common::Guid> arriving;
  const Binding::RequestPtr request = MakeGetInstancesOfTypeRequest(0, {}, arriving);
  request->ReadLastResultAsItArrives([] {});
  Pieces pieces(packet, seed);
  Fuzz::Require(!request->ReadReplyStream(pieces), "a reply read whole is read as it arrives");
  Fuzz::Require(whole == arriving, "it gives the same ids either way");
}

}  // namespace

void Fuzz::TestOneInput(std::string_view input) {
  TolerateAssertions();  // An unknown value of an enumeration fails one.
  if (input.empty())
    return;
  const auto seed = static_cast<std::uint8_t>(input.front());
  const std::string packet = EncodeMarkedBytes(input.substr(1));
  Require(Walk(packet, seed) == Walk(packet, 0), "the pieces make no difference to the walk");
  // Replies travel as text. A whole packet's reader also takes the binary form of a document, which
  // the reader of a reply as it arrives refuses.
  if (packet.starts_with(Xml::BinaryMagic))
    return;

  if (packet.find(
          InstanceManagement::InstanceManager::GetInstancesOfType.Descriptor().ReplyElement()) !=
      packet.npos) {
    CheckIds(packet, seed);
    return;
  }
  std::vector<Por::SharedUnit> snapshot;
  std::uint32_t view = 0;
  if (packet.find(OpenStaticView.Descriptor().ReplyElement()) != packet.npos) {
    CheckReply(packet, seed, [&] { return MakeOpenStaticViewRequest({}, snapshot); });
  } else {
    CheckReply(packet, seed, [&] { return MakeOpenDynamicViewRequest({}, view, snapshot); });
  }
}
