// Linked into a test program, runs all of its tests on one processor when
// GAUGEFIT_TEST_ONE_PROCESSOR is set: the whole process is kept to the
// processor it starts on, so that code which shares work with a second
// thread only where one can run beside it takes its one-thread path.
#include <gtest/gtest.h>
#include <sched.h>

#include <cstdlib>

#include "platform/threads/helper_placement.h"

namespace {

class OneProcessorEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv("GAUGEFIT_TEST_ONE_PROCESSOR") == nullptr) return;
    const int here = sched_getcpu();
    ASSERT_GE(here, 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(static_cast<std::size_t>(here), &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    ASSERT_FALSE(HelperPlacement::AnotherProcessor());
  }
};

[[maybe_unused]] ::testing::Environment* const kOneProcessor =
    ::testing::AddGlobalTestEnvironment(new OneProcessorEnvironment);

}  // namespace
