#pragma once

#include <memory>

#include "data/por/unit.h"

namespace Dml {

/// Receives the items of a view, one at a time.
class ReportReader {
public:
  ReportReader() = default;
  ReportReader(const ReportReader&) = delete;
  ReportReader& operator=(const ReportReader&) = delete;
  virtual ~ReportReader() = default;

  /// The item lasts only for the call.
  virtual void Consume(const Por::Unit& item) = 0;

  /// What a view calls, never with null. A reader that keeps items overrides it to spare the copy.
  virtual void ConsumeShared(const Por::SharedUnit& item) { Consume(*item); }
};

/// For a view whose first content is of no interest.
class NullReportReader final : public ReportReader {
public:
  void Consume(const Por::Unit&) override {}
};

/// Stands in, behind a shared pointer, for a reader that is part of a larger object. It does not
/// own that reader: deliveries must have ended before the reader is destroyed.
class ReportReaderDelegate final : public ReportReader {
public:
  explicit ReportReaderDelegate(ReportReader& target);

  void Consume(const Por::Unit& item) override { Target.Consume(item); }
  void ConsumeShared(const Por::SharedUnit& item) override { Target.ConsumeShared(item); }

private:
  static ReportReader& EndOfChain(ReportReader& reader);

  /// Never a delegate itself.
  ReportReader& Target;
};

/// The base of a reader that hands out a delegate in place of itself.
class WrappedReportReader : public ReportReader {
public:
  WrappedReportReader();

  const std::shared_ptr<ReportReader>& GetReader() const { return Delegate; }

private:
  const std::shared_ptr<ReportReader> Delegate;
};

}  // namespace Dml
