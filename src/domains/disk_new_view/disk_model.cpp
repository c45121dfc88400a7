#include "domains/disk_new_view/disk_model.h"

#include <algorithm>
#include <list>
#include <utility>

#include "domains/disk_new_view/answered_request.h"
#include "domains/disk_new_view/disk_model_facts.h"
#include "domains/disk_new_view/disk_model_unmodelled.h"
#include "domains/disk_new_view/view_validity.h"
#include "interfaces/migration.h"
#include "messages/ipc.h"
#include "requests/binding/error_codes.h"

namespace DiskManagement {

struct DiskModel::Held {
  std::shared_ptr<View> Described;
  ModelMachine Target;
  ModelMachine Source;
};

DiskModel::DiskModel(std::shared_ptr<View> view) {
  if (!view || !view->Target)
    throw Common::Error(Binding::Code::UnreadableReply, Msg::IpcUnreadableReply);
  RequirePossible(view.get());
  const FactsKey key;
  ModelMachine target(key, FactsOf(key, *view->Target));
  ModelMachine source =
      view->Source ? ModelMachine(key, FactsOf(key, *view->Source)) : ModelMachine();
  Model = std::make_shared<const Held>(Held{std::move(view), std::move(target), std::move(source)});
}

DiskModel DiskModel::WithTarget(Computer target) const {
  auto view = std::make_shared<View>();
  view->Source = Model->Described->Source;
  view->Target = std::make_shared<Computer>(std::move(target));
  return DiskModel(std::move(view));
}

DiskModel DiskModel::WithTargetAsSource() const {
  auto view = std::make_shared<View>(*Model->Described);
  view->Source = view->Target;
  return DiskModel(std::move(view));
}

DiskModel DiskModel::WithSourceArchive(std::u16string sliceUri) const {
  auto view = std::make_shared<View>(*Model->Described);
  view->SourceArchiveUri = std::move(sliceUri);
  return DiskModel(std::move(view));
}

bool DiskModel::HasSource() const {
  return Model->Described->Source != nullptr;
}

const ModelMachine& DiskModel::Layout(Side side) const {
  return side == Side::Target ? Model->Target : Model->Source;
}

const std::string& DiskModel::Plan() const {
  return Model->Described->Script;
}

const std::shared_ptr<View>& DiskModel::Sent(Passage) const {
  return Model->Described;
}

template <typename... Rest>
Binding::RequestPtr DiskModel::Request(
    const Binding::DoorMethod<ModelRequests, const std::shared_ptr<View>&, Rest...>& method,
    std::type_identity_t<Rest>... rest) const {
  return Binding::Detail::Requests::Make(method, ModelRequests::Key(), Sent(Passage{}), rest...);
}

template <typename Door, typename... Rest>
Binding::RequestPtr DiskModel::Request(
    const Binding::DoorMethod<Door, const std::shared_ptr<View>&, Rest...>& method,
    Binding::DoorKey<Door> key, std::type_identity_t<Rest>... rest) const {
  return Binding::Detail::Requests::Make(method, key, Sent(Passage{}), rest...);
}

// The methods that read the view which callers send; no other is made.
using ViewArgument = const std::shared_ptr<View>&;
using Disks = std::vector<std::shared_ptr<Disk>>;
using Spaces = std::vector<std::shared_ptr<Space>>;
template Binding::RequestPtr DiskModel::Request<Context&, Analysis&>(
    const Binding::DoorMethod<ModelRequests, ViewArgument, Context&, Analysis&>&, Context&,
    Analysis&) const;
template Binding::RequestPtr DiskModel::Request<>(
    const Binding::DoorMethod<ModelRequests, ViewArgument>&) const;
template Binding::RequestPtr DiskModel::Request<std::list<Object>&>(
    const Binding::DoorMethod<ModelRequests, ViewArgument, std::list<Object>&>&,
    std::list<Object>&) const;
template Binding::RequestPtr
DiskModel::Request<CommandLine::DiskPatternLookup, const std::u16string&, Disks&>(
    const Binding::DoorMethod<CommandLine::DiskPatternLookup, ViewArgument, const std::u16string&,
                              Disks&>&,
    Binding::DoorKey<CommandLine::DiskPatternLookup>, const std::u16string&, Disks&) const;
template Binding::RequestPtr
DiskModel::Request<CommandLine::DiskPatternLookup, const std::u16string&, std::uint32_t, Disks&>(
    const Binding::DoorMethod<CommandLine::DiskPatternLookup, ViewArgument, const std::u16string&,
                              std::uint32_t, Disks&>&,
    Binding::DoorKey<CommandLine::DiskPatternLookup>, const std::u16string&, std::uint32_t,
    Disks&) const;
template Binding::RequestPtr
DiskModel::Request<CommandLine::SpacePatternLookup, const std::u16string&, Spaces&>(
    const Binding::DoorMethod<CommandLine::SpacePatternLookup, ViewArgument, const std::u16string&,
                              Spaces&>&,
    Binding::DoorKey<CommandLine::SpacePatternLookup>, const std::u16string&, Spaces&) const;
template Binding::RequestPtr
DiskModel::Request<CommandLine::SpacePatternLookup, const std::u16string&, std::uint32_t, Spaces&>(
    const Binding::DoorMethod<CommandLine::SpacePatternLookup, ViewArgument, const std::u16string&,
                              std::uint32_t, Spaces&>&,
    Binding::DoorKey<CommandLine::SpacePatternLookup>, const std::u16string&, std::uint32_t,
    Spaces&) const;

Binding::DoorKey<ModelRequests> ModelRequests::Key() {
  return {};
}

// The one record that carries a model's view out of the client: a recovery into a virtual machine
// hands the migration service the view that its disk manager planned, and the service performs
// it. The record is written as the view stands, so what reaches the wire is the model's view; the
// caller's record never holds it, and the answer reaches the caller without the view that the
// service sends back, which nothing holds.
namespace {

using MigrationManagement::VMRestoreParameters;

/// Restore's request, around the one that the builder makes over a copy of the caller's
/// parameters that carries the view. Only on success does the copy go back to the caller's, with
/// its view left out. Its class has no name outside this file.
class Carrying final : public AnsweredRequest {
public:
  Carrying(VMRestoreParameters& caller, std::shared_ptr<View> view,
           Binding::DoorKey<ModelRequests> key)
    : Caller(caller), Carried(std::make_unique<VMRestoreParameters>(caller)) {
    Carried->DMView = std::move(view);
    Wrap(MigrationManagement::MigrationManager::MakeRestoreRequest(key, *Carried));
  }

private:
  void Answered() override {
    VMRestoreParameters answered = *Carried;
    answered.DMView = nullptr;
    Caller = std::move(answered);
  }

  VMRestoreParameters& Caller;
  /// Where the request is written from and the answer read into; it stays where it is.
  const std::unique_ptr<VMRestoreParameters> Carried;
};

}  // namespace

Binding::RequestPtr DiskModel::Restore(VMRestoreParameters& parameters) const {
  return std::make_unique<Carrying>(parameters, Sent(Passage{}), ModelRequests::Key());
}

std::shared_ptr<View> UnmodelledView(const DiskModel& model, DiskModel::RawKey) {
  return model.Model->Described;
}

}  // namespace DiskManagement
