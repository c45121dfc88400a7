#include "enterprise/common/ipc/binding/request_impl.h"

#include "core/common/error_bytes.h"
#include "core/common/trace.h"
#include "enterprise/common/ipc/binding/error_codes.h"
#include "enterprise/serialize/scopes.h"
#include "messages/ipc.h"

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

class RequestImpl final : public Request {
public:
  RequestImpl(const MethodDescription& method, std::vector<ArgumentHolder> arguments)
    : Called(method), Arguments(std::move(arguments)) {}

  const RequestDescriptor& GetDescriptor() const override { return Called.Descriptor; }

  void WriteRequest(Serializer& out) const override {
    const std::string name = Called.Descriptor.RequestElement();
    WriteMetaInfoScope request(out, {name});
    SerializeArguments(out);
    request.Finish();
  }

  Common::Error ReadReply(Deserializer& in) override try {
    const std::string name = Called.Descriptor.ReplyElement();
    const ReadMetaInfoScope reply(in, {name});
    Common::Error result;
    in.Read({.Name = ResultElement, .Strict = true}, result);
    if (result.GetCode() == Common::UnreadableErrorCode)
      throw result;
    if (!result)
      DeserializeResult(in);
    return result;
  } catch (const Common::Error& unreadable) {
    return Common::Error(Code::UnreadableReply, Msg::IpcUnreadableReply).SetNested(unreadable);
  }

private:
  void SerializeArguments(Serializer& out) const {
    for (std::size_t i = 0; i < Arguments.size(); ++i) {
      if (Called.Parameters[i].IsInRequest())
        Called.Parameters[i].Write(out, Arguments[i].Value.get());
    }
  }

  void DeserializeResult(Deserializer& in) const {
    for (std::size_t i = 0; i < Arguments.size(); ++i) {
      if (Called.Parameters[i].IsInReply())
        ReadArgument(in, Called.Parameters[i], Arguments[i].Target);
    }
  }

  const MethodDescription& Called;
  const std::vector<ArgumentHolder> Arguments;
};

}  // namespace

RequestPtr CreateRequest(const MethodDescription& method, std::vector<ArgumentHolder> arguments) {
  return std::make_unique<RequestImpl>(method, std::move(arguments));
}

}  // namespace Binding::Detail
