#include "requests/binding/request_impl.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <thread>
#include <utility>

#include "base/common/address_password.h"
#include "base/common/error_bytes.h"
#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "base/common/trace.h"
#include "data/packets/packet_stream.h"
#include "data/schema/container_type.h"
#include "data/schema/scalar_type.h"
#include "data/schema/unit_type.h"
#include "data/serialize/element_names.h"
#include "data/serialize/error_codes.h"
#include "data/serialize/scopes.h"
#include "messages/ipc.h"
#include "messages/serialization.h"
#include "requests/binding/answer_key.h"
#include "requests/binding/element_reader.h"
#include "requests/binding/error_codes.h"
#include "requests/binding/item_reader.h"
#include "requests/binding/item_relay.h"
#include "requests/binding/list_filling.h"
#include "requests/binding/placed_answer.h"

namespace Binding::Detail {

using namespace Serialization;

namespace {

void ReadArgument(Deserializer& in, const Parameter& parameter, void* target) {
  try {
    if (parameter.Direction == Passing::Echoed)
      const ReadMetaInfoScope passedOver(in, parameter.Element());
    else
      parameter.Read(in, target);
  } catch (const Common::Error& error) {
    if (parameter.IsRequired)
      throw;
    Common::TraceError(Common::TraceLevel::Warning, error);
  }
}

[[noreturn]] void ThrowInconsistent() {
  throw Common::Error(Serialization::Code::InconsistentMetaInfo, Msg::InconsistentMetaInfo);
}

Common::Error Unreadable(const Common::Error& cause) {
  return Common::Error(Code::UnreadableReply, Msg::IpcUnreadableReply).SetNested(cause);
}

/// A source whose first bytes have been taken already, to see whether the rest has come.
class PeekedSource final : public ReplySource {
public:
  explicit PeekedSource(ReplySource& source) : Source(source), First(source.Next()) {}

  std::optional<std::string_view> Next() override {
    if (std::exchange(Taken, true))
      return Source.Next();
    return First;
  }
  Common::Error GetFailure() const override { return Source.GetFailure(); }
  void Abandon() override { Source.Abandon(); }
  bool HasCome() const override { return Source.HasCome(); }

private:
  ReplySource& Source;
  const std::optional<std::string_view> First;
  bool Taken = false;
};

/// The version in force inside an element whose own version is `own`.
std::uint64_t VersionWithin(std::uint64_t own, std::uint64_t outer) {
  return own != 0 ? own : outer;
}

class RequestImpl final : public Request {
public:
  RequestImpl(const MethodDescription& method, std::vector<ArgumentHolder> arguments)
    : Called(method), Arguments(std::move(arguments)) {}

  const RequestDescriptor& GetDescriptor() const override { return Called.Descriptor(); }

  void WriteRequest(Serializer& out) const override {
    const std::string name = Called.Descriptor().RequestElement();
    WriteMetaInfoScope request(out, {name});
    SerializeArguments(out);
    request.Finish();
  }

  Common::Error ReadReply(Deserializer& in) override try {
    const std::string name = Called.Descriptor().ReplyElement();
    const ReadMetaInfoScope reply(in, {name});
    Common::Error result;
    in.Read({.Name = ResultElement, .Strict = true}, result);
    if (result.GetCode() == Common::UnreadableErrorCode)
      throw result;
    if (!result)
      DeserializeResult(in);
    else if (!AskedBack.empty())
      return EndAskingBack(AskedBackInVain(Called, AskedBack, result));
    if (!result)
      result = HoldAnswerToKeys();
    if (!result)
      result = HoldAnswerToPlaces();
    if (!result && GetItemSink())
      DeliverStreamedResult();
    return HandedOver(std::move(result));
  } catch (const Common::Error& unreadable) {
    return Unreadable(unreadable);
  }

  /// The packet is read on a thread of its own, which takes the items from it, while this one reads
  /// the units of those before and gives them to the sink: reading the reply and using it take
  /// hardly longer than the slower of the two. A reply that has all come with its first bytes is
  /// read here, as a thread would cost more than it saves.
  Common::Error ReadReplyStream(ReplySource& whole) override {
    // What is taken out of the answer as it arrives is no longer there to be held.
    if (GetArrivalTaker() && (Called.Key().IsKeyed() || Called.Placed().IsPlaced()))
      throw std::logic_error("The answer of a method that fetches by a key is held whole.");
    if (!GetItemSink() && ReadsLastResultAsItArrives()) {
      Common::Error outcome = ReadStream(whole, nullptr);
      if (!outcome)
        outcome = HoldAnswerToKeys();
      if (!outcome)
        outcome = HoldAnswerToPlaces();
      return HandedOver(std::move(outcome));
    }
    if (!GetItemSink())
      return Request::ReadReplyStream(whole);
    ItemReader items(Called.Parameters()[StreamedParameter()], GetItemSink());
    PeekedSource source(whole);
    const bool direct = source.HasCome();
    ItemRelay relay([&items](ItemText& text) { items.Read(text); }, direct);
    std::thread reader;
    if (direct)
      ReadAll(source, relay);
    else
      reader = std::thread([&] { ReadAll(source, relay); });
    const auto end = [&] {
      if (reader.joinable())
        reader.join();
    };
    try {
      Common::Error outcome = relay.Deliver();
      end();
      return HandedOver(std::move(outcome));
    } catch (const UnreadableItem& unreadable) {
      source.Abandon();
      end();
      return Unreadable(unreadable.Cause);
    } catch (...) {
      // The reader may wait for bytes that nobody wants now.
      source.Abandon();
      end();
      throw;
    }
  }

private:
  /// Where the call succeeded, each result that goes to its holder only once the reply has been
  /// read and held is handed over; then the outcome.
  Common::Error HandedOver(Common::Error outcome) const {
    if (outcome)
      return outcome;
    for (const ArgumentHolder& argument : Arguments) {
      if (argument.HandOver)
        argument.HandOver();
    }
    return outcome;
  }

  void SerializeArguments(Serializer& out) const {
    for (std::size_t i = 0; i < Arguments.size(); ++i) {
      if (Called.Parameters()[i].IsInRequest())
        Called.Parameters()[i].Write(out, Arguments[i].Value.get());
    }
  }

  void DeserializeResult(Deserializer& in) const {
    for (std::size_t i = 0; i < Arguments.size(); ++i) {
      if (Called.Parameters()[i].IsInReply())
        ReadArgument(in, Called.Parameters()[i], Arguments[i].Target);
    }
  }

  /// The answer of a method that answers by place is held to the places sent before any caller
  /// reads it: each result as answered, and what went out only as it was sent.
  Common::Error HoldAnswerToPlaces() const {
    if (!Called.Placed().IsPlaced())
      return {};
    return HoldToPlaces(
        Called,
        [this](std::size_t i) -> const void* {
          return Arguments[i].Target ? Arguments[i].Target : Arguments[i].Value.get();
        },
        [this](std::size_t i) { return Arguments[i].Value.get(); });
  }

  /// The answer of a method that fetches by a key is held to the key before any caller reads it.
  Common::Error HoldAnswerToKeys() {
    const AnswerKey& key = Called.Key();
    if (!key.IsKeyed())
      return {};
    const void* asked = Arguments[static_cast<std::size_t>(key.Asked)].Value.get();
    const void* answer = Arguments[key.Answer].Target;
    if (!AskedBack.empty()) {
      const Common::Error held = HoldToKeys(Called, asked, answer, KeyRelation::FirstKeyOnly);
      return EndAskingBack(held ? AskedBackInVain(Called, AskedBack, held)
                                : HoldToAskedBack(Called, AskedBack, answer));
    }
    std::vector<OtherHalf> halves;
    if (Common::Error held = HoldToKeys(Called, asked, answer, GetKeyRelation(), &halves);
        held || halves.empty())
      return held;
    const OtherHalf& half = halves.front();
    Common::Error again(Code::AskBackByFirstKey,
                        Common::Format(Msg::IpcAskBackByFirstKey,
                                       Common::Widen(Called.Descriptor().InterfaceName()) + u'.' +
                                           Common::Widen(Called.Descriptor().MethodName()),
                                       Quoted(half.Asked), Quoted(half.First)));
    BeginAskingBack(std::move(halves));
    return again;
  }

  static std::u16string Quoted(const std::u16string& key) {
    return u'\'' + Common::MaskAddressPassword(key) + u'\'';
  }

  /// The key asked becomes the first keys of the halves, and the reply goes to the request's own
  /// copies of the results.
  void BeginAskingBack(std::vector<OtherHalf> halves) {
    const auto asked = static_cast<std::size_t>(Called.Key().Asked);
    // The copies that the request holds were made for it alone.
    void* key = const_cast<void*>(Arguments[asked].Value.get());
    const Schema::Type& type = Called.Parameters()[asked].ValueType;
    if (const auto* list = dynamic_cast<const Schema::ContainerType*>(&type)) {
      if (&list->Item != &Schema::Scalar<std::u16string>)
        throw std::logic_error("A method of two keys is asked by texts.");
      list->Clear(key);
      for (const OtherHalf& half : halves)
        list->Add(key, [&half](void* item) {
          *static_cast<std::u16string*>(item) = half.First;
          return true;
        });
    } else if (&type == &Schema::Scalar<std::u16string>) {
      *static_cast<std::u16string*>(key) = halves.front().First;
    } else {
      throw std::logic_error("A method of two keys is asked by texts.");
    }
    CallerTargets.clear();
    for (ArgumentHolder& argument : Arguments) {
      CallerTargets.push_back(argument.Target);
      if (argument.Target)
        argument.Target = const_cast<void*>(argument.Value.get());
    }
    AskedBack = std::move(halves);
  }

  Common::Error EndAskingBack(Common::Error outcome) {
    for (std::size_t i = 0; i < Arguments.size(); ++i)
      Arguments[i].Target = CallerTargets[i];
    AskedBack.clear();
    return outcome;
  }

  /// The parameter whose items go to the sink: the last of the reply, a list of units.
  std::size_t StreamedParameter() const {
    std::size_t last = Arguments.size();
    for (std::size_t i = 0; i < Arguments.size(); ++i) {
      if (Called.Parameters()[i].IsInReply())
        last = i;
    }
    const auto* list =
        last != Arguments.size()
            ? dynamic_cast<const Schema::ContainerType*>(&Called.Parameters()[last].ValueType)
            : nullptr;
    if (!list || (GetItemSink() && &list->Item != &Schema::AnyUnit))
      throw std::logic_error("Only a list of units can be streamed.");
    return last;
  }

  void DeliverStreamedResult() const {
    const Parameter& parameter = Called.Parameters()[StreamedParameter()];
    const auto& list = static_cast<const Schema::ContainerType&>(parameter.ValueType);
    list.ForEach(Arguments[StreamedParameter()].Target, [this](const void* item) {
      GetItemSink()(static_cast<const Por::SharedUnit*>(item)->get());
    });
  }

  void ReadAll(ReplySource& source, ItemRelay& relay) const {
    try {
      relay.End(ReadStream(source, &relay));
    } catch (const ItemRelay::Abandoned&) {
      relay.End({});
    } catch (...) {
      relay.End({}, std::current_exception());
    }
  }

  /// Without a relay, the items of the last result go straight into the caller's list.
  Common::Error ReadStream(ReplySource& source, ItemRelay* relay) const {
    PacketStream packet([&] {
      if (relay)
        relay->Flush();
      return source.Next();
    });
    try {
      Common::Error result = ReadStreamedReply(packet, relay);
      if (relay)
        relay->Flush();
      while (source.Next()) {
      }
      if (Common::Error failure = source.GetFailure())
        return failure;
      return result;
    } catch (const Common::Error& unreadable) {
      if (Common::Error failure = source.GetFailure())
        return failure;
      return Unreadable(unreadable);
    }
  }

  /// The reply as ReadReply reads it, but the items of the streamed result go to the relay as they
  /// come, and the fields before it are read one at a time.
  Common::Error ReadStreamedReply(PacketStream& packet, ItemRelay* relay) const {
    const std::size_t streamed = StreamedParameter();
    if (!packet.NextChild())
      ThrowInconsistent();
    packet.EnterChild();  // The root's own version is not read, as in a whole packet.
    const std::string name = Called.Descriptor().ReplyElement();
    const std::uint64_t version = EnterNamed(packet, name, 0);

    ElementReader elements;
    Common::Error result;
    if (!packet.NextChild() || packet.ChildName() != ResultElement)
      ThrowInconsistent();
    elements.Read(packet.TakeChild(), version)
        .Read({.Name = ResultElement, .Strict = true}, result);
    if (result.GetCode() == Common::UnreadableErrorCode)
      throw result;
    if (result)
      return result;

    for (std::size_t i = 0; i < streamed; ++i) {
      if (!Called.Parameters()[i].IsInReply())
        continue;
      // A missing element fails as it would in a whole packet: as the one that is not there.
      Deserializer& in = packet.NextChild() ? elements.Read(packet.TakeChild(), version)
                                            : elements.Read({}, version);
      ReadArgument(in, Called.Parameters()[i], Arguments[i].Target);
    }
    StreamItems(packet, Called.Parameters()[streamed], version, relay);
    packet.Leave();  // The reply, with whatever follows the list.
    packet.Leave();  // The root.
    packet.Finish();
    return result;
  }

  void StreamItems(PacketStream& packet, const Parameter& parameter, std::uint64_t version,
                   ItemRelay* relay) const {
    try {
      if (!packet.NextChild() || packet.ChildName() != parameter.Name())
        ThrowInconsistent();
      const std::uint64_t own = packet.EnterChild();
      const auto& list = static_cast<const Schema::ContainerType&>(parameter.ValueType);
      const std::uint64_t inner = EnterNamed(packet, list.Element, VersionWithin(own, version));
      if (!relay) {
        FillList(packet, list, inner, Arguments[StreamedParameter()].Target, GetArrivalTaker());
        return;
      }
      while (packet.NextChild() && packet.ChildName() == ElementName::Item) {
        const std::string_view element = packet.TakeChild();
        // Written over one that has been used.
        ItemText& text = relay->Place();
        text.Version = inner;
        text.Plain = DecodePlainItem(element, text.Bytes);
        // The copy would cost this thread as much as the decoding: a plain item is copied only
        // where its unit cannot be read, from its bytes, by the reading thread.
        if (text.Plain)
          text.Element.clear();
        else
          text.Element.assign(element);
        relay->Commit();
      }
      // A list ends at its first element that is no item; the rest is passed over.
      while (packet.Depth() > ReplyDepth)
        packet.Leave();
    } catch (const Common::Error& error) {
      if (parameter.IsRequired)
        throw;
      Common::TraceError(Common::TraceLevel::Warning, error);
      while (packet.Depth() > ReplyDepth)
        packet.Leave();
    }
  }

  /// Enters the first child named so, passing over others, and returns the version within it.
  static std::uint64_t EnterNamed(PacketStream& packet, std::string_view name,
                                  std::uint64_t outer) {
    while (packet.NextChild()) {
      if (packet.ChildName() == name)
        return VersionWithin(packet.EnterChild(), outer);
    }
    ThrowInconsistent();
  }

  const MethodDescription& Called;
  std::vector<ArgumentHolder> Arguments;
  /// While the request asks again by the first keys of what it answered, the items that it asks
  /// for, and the caller's variables, which keep the first answer.
  std::vector<OtherHalf> AskedBack;
  std::vector<void*> CallerTargets;
};

}  // namespace

RequestPtr Requests::Create(const MethodDescription& method, std::vector<ArgumentHolder> arguments,
                            Passage) {
  return std::make_unique<RequestImpl>(method, std::move(arguments));
}

}  // namespace Binding::Detail
