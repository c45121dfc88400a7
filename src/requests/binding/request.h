#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/common/error.h"
#include "requests/binding/method.h"

namespace Por {
class Unit;
}

namespace Binding {

/// The bytes of a reply, as they arrive. They are read on one thread, which need not be the one
/// that made the source.
class ReplySource {
public:
  /// The next bytes of the packet, which may be empty; nothing at its end, or once the call failed.
  virtual std::optional<std::string_view> Next() = 0;
  /// Why the bytes stopped before the end of the packet; success if they did not.
  virtual Common::Error GetFailure() const = 0;
  /// From another thread, while Next may be waiting, once nothing more of the reply is wanted: a
  /// Next that waits for bytes, now or later, soon returns. A source that never waits long needs
  /// nothing of it.
  virtual void Abandon() {}
  /// Whether all that is left of the reply has come, so that Next will not wait; false if that is
  /// not known.
  virtual bool HasCome() const { return false; }

protected:
  ~ReplySource() = default;
};

/// One call of a service's method, as a generated Make...Request function builds it. It holds
/// copies of the arguments, and the addresses of the caller's variables for results: those must
/// live until the reply is read. For one thread at a time.
class Request {
public:
  using PropertyMap = std::map<std::string, std::u16string>;

  virtual ~Request() = default;

  virtual const RequestDescriptor& GetDescriptor() const = 0;
  std::uint32_t GetComponentId() const { return GetDescriptor().ComponentId; }
  std::uint32_t GetMethodId() const { return GetDescriptor().MethodId; }
  std::uint64_t GetComponentVersion() const { return GetDescriptor().ComponentVersion; }
  std::int64_t GetPacketFilter() const { return GetDescriptor().PacketFilter; }

  /// Properties travel beside the packet. Setting one again replaces it.
  void SetProperty(const std::string& name, std::u16string value);
  const PropertyMap& GetProperties() const { return Properties; }

  /// Writes the request's element. Throws Common::Error, as for a secret that cannot be enciphered.
  virtual void WriteRequest(Serialization::Serializer& out) const = 0;

  /// Reads the reply's element and returns the outcome of the call: the service's result, or why
  /// that cannot be read. Only on success does it write to the caller's variables; one whose value
  /// is missing or bad keeps what it held, which is traced but no failure. If a required one cannot
  /// be read, that is the outcome, and the variables may be partly written.
  ///
  /// A method of two keys whose item answered by its second key alone (see answer_key.h) gives
  /// Code::AskBackByFirstKey: the request now asks by the item's first key, and its transport
  /// sends it again, once. That reply goes to variables of the request's own, is held to the
  /// first, and gives the outcome; the caller's variables keep the first answer. A transport
  /// that does not send it again fails the call with that code: the record is never taken unheld.
  [[nodiscard]] virtual Common::Error ReadReply(Serialization::Deserializer& in) = 0;

  /// The same two, as XML packets.
  std::string WriteRequestPacket() const;
  [[nodiscard]] Common::Error ReadReplyPacket(std::string_view packet);

  /// Gets each item of the last result, a list of units, as soon as it has been read, in the
  /// place of the caller's variable: null for an item that holds no unit. The item lasts only for
  /// the call: the next one is read over it. What the sink throws ends the reading of the reply
  /// and passes through to its reader. The sink is called on the thread that asked for the reply
  /// to be read.
  using ItemSink = std::function<void(const Por::Unit* item)>;

  /// Before the reply is read, of a method that fetches by a key. A caller that asks for what
  /// holds a key says so; every other request holds the items to the very key asked.
  void HoldItemsAs(KeyRelation relation) { Relation = relation; }
  KeyRelation GetKeyRelation() const { return Relation; }

  /// Before the request is sent. Then the reply may be read as it arrives, with ReadReplyStream.
  void StreamLastResult(ItemSink sink) { Streamed = std::move(sink); }
  /// Before the request is sent. Then ReadReplyStream writes the items of the last result, a list,
  /// into the caller's variable as they arrive, without holding the whole reply beside it, and
  /// `taken` is called each time that an item has been added to the caller's variable, which it
  /// may empty: a long list is then kept in a form of the caller's choosing, never whole in its
  /// own. Only for a method that fetches by no key and by no place, whose answer nothing holds
  /// after it has come.
  void ReadLastResultAsItArrives(std::function<void()> taken) {
    Arriving = true;
    Taken = std::move(taken);
  }
  bool StreamsLastResult() const { return static_cast<bool>(Streamed) || Arriving; }

  /// Reads the reply from its bytes as they arrive, and returns the outcome as ReadReply does. The
  /// items that were handed over before a failure stay handed over. If the bytes stop early, the
  /// outcome is the source's failure. For a streamed result that has not all come with its first
  /// bytes, the bytes are read, and the fields before the list written, on a thread that ends
  /// before this returns, while the sink gets the items on this one; when the sink throws, the
  /// source is abandoned.
  [[nodiscard]] virtual Common::Error ReadReplyStream(ReplySource& source);

  /// A reader over the request's own packet.
  std::unique_ptr<Serialization::Deserializer> CreatePacketReader(std::uint32_t version) const;

protected:
  const ItemSink& GetItemSink() const { return Streamed; }
  bool ReadsLastResultAsItArrives() const { return Arriving; }
  const std::function<void()>& GetArrivalTaker() const { return Taken; }

private:
  PropertyMap Properties;
  ItemSink Streamed;
  bool Arriving = false;
  std::function<void()> Taken;
  KeyRelation Relation = KeyRelation::Same;
};

using RequestPtr = std::unique_ptr<Request>;

}  // namespace Binding
