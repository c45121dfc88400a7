#pragma once

#include <utility>

#include "base/common/error.h"
#include "requests/binding/request.h"

namespace DiskManagement {

/// A request around the one that a builder makes, sent and read as that one is: only where its
/// answer was read whole, without an error, is it handed on (Answered), so nobody meets what a
/// failed or half-read answer left behind.
class AnsweredRequest : public Binding::Request {
public:
  void Wrap(Binding::RequestPtr inner) { Inner = std::move(inner); }

  const Binding::RequestDescriptor& GetDescriptor() const final { return Inner->GetDescriptor(); }
  void WriteRequest(Serialization::Serializer& out) const final { Inner->WriteRequest(out); }
  Common::Error ReadReply(Serialization::Deserializer& in) final {
    return HandedOn(Inner->ReadReply(in));
  }
  Common::Error ReadReplyStream(Binding::ReplySource& source) final {
    return HandedOn(Inner->ReadReplyStream(source));
  }

protected:
  /// The answer has been read without an error.
  virtual void Answered() = 0;

private:
  Common::Error HandedOn(Common::Error outcome) {
    if (!outcome)
      Answered();
    return outcome;
  }

  Binding::RequestPtr Inner;
};

}  // namespace DiskManagement
