#include "domains/disk_new_view/disk_model.h"

#include <algorithm>
#include <list>
#include <utility>

#include "domains/disk_new_view/disk_model_facts.h"
#include "domains/disk_new_view/disk_model_unmodelled.h"
#include "domains/disk_new_view/view_validity.h"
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
    const Binding::DoorMethod<DiskModel, const std::shared_ptr<View>&, Rest...>& method,
    std::type_identity_t<Rest>... rest) const {
  return Binding::Detail::Requests::Make(method, Binding::DoorKey<DiskModel>{}, Sent(Passage{}),
                                         rest...);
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
    const Binding::DoorMethod<DiskModel, ViewArgument, Context&, Analysis&>&, Context&,
    Analysis&) const;
template Binding::RequestPtr DiskModel::Request<>(
    const Binding::DoorMethod<DiskModel, ViewArgument>&) const;
template Binding::RequestPtr DiskModel::Request<std::list<Object>&>(
    const Binding::DoorMethod<DiskModel, ViewArgument, std::list<Object>&>&,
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

std::shared_ptr<View> UnmodelledView(const DiskModel& model, DiskModel::RawKey) {
  return model.Model->Described;
}

}  // namespace DiskManagement
