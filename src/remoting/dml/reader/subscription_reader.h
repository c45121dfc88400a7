#pragma once

#include "data/por/unit.h"

namespace Dml {

/// Receives the changes of a dynamic view, in order. The units last only for the call.
class SubscriptionReader {
public:
  SubscriptionReader() = default;
  SubscriptionReader(const SubscriptionReader&) = delete;
  SubscriptionReader& operator=(const SubscriptionReader&) = delete;
  virtual ~SubscriptionReader() = default;

  virtual void OnAdded(const Por::Unit& item) = 0;
  /// In a view opened WithFullObjectNotifications these are the whole item, before and after.
  /// Otherwise `key` may only identify it, and `update` hold only what has changed.
  virtual void OnChanged(const Por::Unit& key, const Por::Unit& update) = 0;
  virtual void OnRemoved(const Por::Unit& key) = 0;
};

/// The base of a reader that cares for only some kinds of change.
class NullSubscriptionReader : public SubscriptionReader {
public:
  void OnAdded(const Por::Unit&) override {}
  void OnChanged(const Por::Unit&, const Por::Unit&) override {}
  void OnRemoved(const Por::Unit&) override {}
};

}  // namespace Dml
