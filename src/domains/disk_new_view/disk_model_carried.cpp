#include <memory>
#include <utility>

#include "domains/disk_new_view/disk_model.h"
#include "interfaces/migration.h"

// The one record that carries a model's view out of the client: a recovery into a virtual machine
// hands the migration service the view that its disk manager planned, and the service performs
// it. The record is written as the view stands, so what reaches the wire is the model's view; the
// caller's record never holds it, and the answer reaches the caller without the view that the
// service sends back, which nothing holds.

namespace DiskManagement {

namespace {

using MigrationManagement::VMRestoreParameters;

/// Restore's request, around the one that the builder makes over a copy of the caller's
/// parameters that carries the view. Only on success does the copy go back to the caller's, with
/// its view left out. Its class has no name outside this file.
class Carrying final : public Binding::Request {
public:
  Carrying(VMRestoreParameters& caller, std::shared_ptr<View> view, Binding::DoorKey<DiskModel> key)
    : Caller(caller), Carried(std::make_unique<VMRestoreParameters>(caller)) {
    Carried->DMView = std::move(view);
    Inner = MigrationManagement::MigrationManager::MakeRestoreRequest(key, *Carried);
  }

  const Binding::RequestDescriptor& GetDescriptor() const override {
    return Inner->GetDescriptor();
  }
  void WriteRequest(Serialization::Serializer& out) const override { Inner->WriteRequest(out); }
  Common::Error ReadReply(Serialization::Deserializer& in) override {
    return GivenOn(Inner->ReadReply(in));
  }
  Common::Error ReadReplyStream(Binding::ReplySource& source) override {
    return GivenOn(Inner->ReadReplyStream(source));
  }

private:
  Common::Error GivenOn(Common::Error outcome) {
    if (!outcome) {
      VMRestoreParameters answered = *Carried;
      answered.DMView = nullptr;
      Caller = std::move(answered);
    }
    return outcome;
  }

  VMRestoreParameters& Caller;
  /// Where the request is written from and the answer read into; it stays where it is.
  const std::unique_ptr<VMRestoreParameters> Carried;
  Binding::RequestPtr Inner;
};

}  // namespace

Binding::RequestPtr DiskModel::Restore(VMRestoreParameters& parameters) const {
  return std::make_unique<Carrying>(parameters, Sent(Passage{}), Binding::DoorKey<DiskModel>{});
}

}  // namespace DiskManagement
