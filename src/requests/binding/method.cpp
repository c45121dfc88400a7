/*
 * Builds both packet element names of a call from its descriptor, so they differ only in prefix.
 */
#include "requests/binding/method.h"

namespace Binding {

namespace {

std::string ElementName(std::string prefix, const RequestDescriptor& call) {
  // Prefix `reply`, interface `Disks` and method `Get` give `reply_Disks_Get`.
  return prefix.append("_").append(call.InterfaceName()).append("_").append(call.MethodName());
}

}  // namespace

std::string RequestDescriptor::RequestElement() const {
  return ElementName("request", *this);
}

std::string RequestDescriptor::ReplyElement() const {
  return ElementName("reply", *this);
}

}  // namespace Binding
