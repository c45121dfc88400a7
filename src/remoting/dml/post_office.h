#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "remoting/async/job.h"
#include "remoting/dml/reader/report_reader.h"
#include "remoting/dml/subscription.h"
#include "remoting/dml/view_spec.h"

namespace Dml {

/// Opens views of a service's data model. Safe on any thread.
///
/// ReadStaticView hands each item over as soon as it has been read, on the calling thread: the
/// items before a failure have been delivered, and then the failure is returned. The views that
/// are opened deliver on a worker thread once the whole reply has been read: the reader gets the
/// items in order, and then the handler gets the outcome; after a failure the reader has got
/// nothing. A Common::Error that such a reader throws is only traced, and the view goes on: a
/// reader that cares keeps its first error. The office keeps the reader alive for as long as it
/// may deliver. No view is asked for twice.
class PostOffice {
public:
  /// Gets one item, which lasts only for the call.
  using ItemReader = std::function<void(const Por::Unit& item)>;

  PostOffice() = default;
  PostOffice(const PostOffice&) = delete;
  PostOffice& operator=(const PostOffice&) = delete;
  virtual ~PostOffice() = default;

  /// Reads the view once, as OpenStaticView does, and gives each item to `reader` while the rest of
  /// the reply is still arriving. What the reader throws ends the reading, and is returned if it
  /// is a Common::Error.
  [[nodiscard]] virtual Common::Error ReadStaticView(const Core::EntryPoint& entryPoint,
                                                     const ViewSpec& spec,
                                                     const ItemReader& reader) = 0;

  /// Reads the view once: at most DefaultLimit items, unless `spec` has a limit of its own.
  virtual Async::JobPtr OpenStaticView(const Core::EntryPoint& entryPoint, const ViewSpec& spec,
                                       const std::shared_ptr<ReportReader>& reader,
                                       Async::ActionHandler& handler) = 0;

  /// The same, and on success the view stays open: `subscription` is replaced, before the handler
  /// is called, by the means to read its changes. Keep the office for as long as you want changes;
  /// afterwards a read may fail with Code::ViewClosed.
  virtual Async::JobPtr OpenDynamicView(const Core::EntryPoint& entryPoint, const ViewSpec& spec,
                                        const std::shared_ptr<ReportReader>& reader,
                                        std::unique_ptr<Subscription>& subscription,
                                        Async::ActionHandler& handler) = 0;
};

/// Waits for all the items of a static view, however many, unless `spec` has a limit of its own.
/// None is copied, and none is null. Throws Common::Error.
std::vector<Por::SharedUnit> ReadWholeView(
    PostOffice& office, const ViewSpec& spec,
    const Core::EntryPoint& entryPoint = Core::EntryPoint::Here());

}  // namespace Dml
