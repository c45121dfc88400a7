#include "framework/utils/reads_before_work.h"

#include <csignal>

#include <gtest/gtest.h>

#include "base/workers/interruption.h"
#include "messages/command_utils.h"

namespace CommandLine {
namespace {

namespace Interruption = Workers::Interruption;

/// The code that the reads end with, or 0.
template <class Reads>
Common::ErrorCode EndOf(Reads&& reads) {
  try {
    ReadBeforeWork(Msg::SizeWithoutSector, std::forward<Reads>(reads));
  } catch (const Common::Error& error) {
    return error.GetCode();
  }
  return 0;
}

// An interrupt while the command only reads is told as one before its work, whether it ended a
// call of the reads or came between their calls and would refuse the work's first call.
TEST(ReadBeforeWork, TellsAnInterruptDuringTheReadsAsOneBeforeTheWork) {
  const Interruption::Watched watched;
  EXPECT_EQ(ReadBeforeWork(Msg::SizeWithoutSector, [] { return 7; }), 7);
  EXPECT_EQ(EndOf([] { throw Common::Error(Code::InvalidArgument); }), Code::InvalidArgument);

  EXPECT_EQ(EndOf([] {
              Interruption::Raise(SIGINT);
              throw Common::Error(0x40003).SetNested(Common::Error(Ipc::Code::Interrupted));
            }),
            Code::InterruptedBeforeWork);
  EXPECT_EQ(Interruption::Take(), SIGINT);

  EXPECT_EQ(EndOf([] { Interruption::Raise(SIGINT); }), Code::InterruptedBeforeWork);
  EXPECT_EQ(EndOf([] {
              Interruption::Raise(SIGINT);
              return 7;
            }),
            Code::InterruptedBeforeWork);
  // The interrupt stands for the command to end by.
  EXPECT_EQ(Interruption::Take(), SIGINT);
  EXPECT_EQ(EndOf([] {}), 0u);
}

}  // namespace
}  // namespace CommandLine
