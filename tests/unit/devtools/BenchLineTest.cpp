// The bench's durations to a tenth of a millisecond and its JSON lines.
#include <gtest/gtest.h>

#include "core/devtools/BenchLine.hpp"

namespace quova {
namespace {

TEST(BenchLine, DurationsAreMillisecondsToATenth) {
  struct Case {
    double start, end, ms;
  };
  for (const auto& c : {Case{10.0, 10.25, 250.0}, Case{0.0, 0.00123, 1.2}, Case{0.0, 0.00127, 1.3},
                        Case{5.0, 5.0, 0.0}, Case{0.0, 12.34567, 12345.7}})
    EXPECT_DOUBLE_EQ(BenchLine::ms(c.start, c.end), c.ms) << c.start << " to " << c.end;
}

TEST(BenchLine, LineNamesItsRecordWithWhat) {
  EXPECT_EQ(BenchLine::line("list", Json{{"rows", 3}, {"what", "other"}}),
            "[benchnative] {\"rows\":3,\"what\":\"list\"}\n");
  EXPECT_EQ(BenchLine::line("totals", Json()), "[benchnative] {\"what\":\"totals\"}\n");
}

}  // namespace
}  // namespace quova
