#include "domains/disk_new_view/described_view.h"

#include <utility>

#include "domains/disk_new_view/answered_request.h"
#include "requests/access/run_request.h"

namespace DiskManagement {

namespace {

/// GetView's request, around the one that the builder makes, whose answer goes to a pointer of
/// this one's own: on success it gives that to the described view, and nobody else has it. Its
/// class has no name outside this file, so no caller reaches what it holds.
class Describing final : public AnsweredRequest {
public:
  explicit Describing(std::function<void(std::shared_ptr<View>)> give) : Give(std::move(give)) {}

  /// Where the builder reads the answer.
  std::shared_ptr<View>& Answer() { return Read; }

private:
  void Answered() override { Give(std::move(Read)); }

  const std::function<void(std::shared_ptr<View>)> Give;
  std::shared_ptr<View> Read;
};

}  // namespace

DescribedView::DescribedView() = default;
DescribedView::~DescribedView() = default;

Binding::RequestPtr DescribedView::Request(const ComputerIdentifier& machine) {
  auto request = std::make_unique<Describing>(
      [this](std::shared_ptr<View> answered) { Take(std::move(answered)); });
  request->Wrap(DiskManager::MakeGetViewRequest(Key{}, request->Answer(), machine));
  return request;
}

Common::Error DescribedView::Ask(Binding::AccessPoint& manager, const ComputerIdentifier& machine) {
  return Binding::Detail::RunRequestScript(manager, Request(machine));
}

void DescribedView::Take(std::shared_ptr<View> answered) {
  Held.reset();
  Refusal = nullptr;
  try {
    Held.emplace(std::move(answered));
  } catch (...) {
    Refusal = std::current_exception();
  }
}

DiskModel DescribedView::Hold() const {
  if (Refusal)
    std::rethrow_exception(Refusal);
  // Never answered: as a view that is missing.
  return Held ? *Held : DiskModel(nullptr);
}

}  // namespace DiskManagement
