// Threads per file of analyze: what --threads asks for, with -j files at once
// times threads per file kept within the processors.

#include <gtest/gtest.h>

#include "cli/command_options.h"

namespace talvoro {
namespace {

TEST(ThreadsPerJob, JobsTimesThreadsStayWithinTheProcessors) {
  struct Case {
    int threads;  // 0: not given
    int jobs;
    int processors;
    int expected;
  };
  const Case cases[] = {
      {0, 1, 15, 15},  // one file: every processor
      {0, 15, 15, 1},  // one file per processor: one thread each
      {0, 4, 15, 3},   // 4 × 3 = 12 of 15
      {2, 4, 15, 2},   // asked for fewer than the share
      {8, 4, 15, 3},   // asked for more than the share
      {4, 20, 15, 1},  // more files than processors: still one thread
      {0, 0, 8, 8},    // no jobs counts as one
      {0, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.threads << " threads, " << c.jobs << " jobs, "
                                      << c.processors << " processors");
    EXPECT_EQ(threadsPerJob(c.threads, c.jobs, c.processors), c.expected);
  }
}

}  // namespace
}  // namespace talvoro
