/*
 * Resolves a delegate's target once, on construction, so that deliveries take a single hop.
 */
#include "remoting/dml/reader/report_reader.h"

namespace Dml {

ReportReaderDelegate::ReportReaderDelegate(ReportReader& target) : Target(EndOfChain(target)) {}

ReportReader& ReportReaderDelegate::EndOfChain(ReportReader& reader) {
  // One step is enough, since a delegate's own target is already resolved.
  const auto* delegate = dynamic_cast<ReportReaderDelegate*>(&reader);
  return delegate ? delegate->Target : reader;
}

WrappedReportReader::WrappedReportReader()
  : Delegate(std::make_shared<ReportReaderDelegate>(*this)) {}

}  // namespace Dml
