#include "domains/disk_new_view/described_view.h"

#include <utility>

#include "requests/access/run_request.h"

namespace DiskManagement {

namespace {

/// GetView's request, around the one that the builder makes, whose answer goes to a pointer of
/// this one's own: on success it gives that to the described view, and nobody else has it. Its
/// class has no name outside this file, so no caller reaches what it holds.
class Describing final : public Binding::Request {
public:
  explicit Describing(std::function<void(std::shared_ptr<View>)> give) : Give(std::move(give)) {}

  /// Where the builder reads the answer.
  std::shared_ptr<View>& Answer() { return Answered; }
  void Wrap(Binding::RequestPtr inner) { Inner = std::move(inner); }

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
    if (!outcome)
      Give(std::move(Answered));
    return outcome;
  }

  const std::function<void(std::shared_ptr<View>)> Give;
  std::shared_ptr<View> Answered;
  Binding::RequestPtr Inner;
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
