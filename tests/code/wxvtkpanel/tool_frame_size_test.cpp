// Tool window sizes from the screen size: fitted tools, tables and charts,
// the modal chart dialog.
#include <gtest/gtest.h>

#include "code/wxvtkpanel/tool_frame_size.h"

namespace tool_frame_size_test {

namespace {

// Its fractions come out whole: 0.9 gives 1728 x 972, 0.8 gives 1536 x 864 and 0.6 gives 1152 x
// 648.
constexpr PixelSize kScreen{1920, 1080};

TEST(ToolFrameSize, KindsOnAFullHdScreen) {
  struct Case {
    ToolFrameKind kind;
    PixelSize bound, min, initial;
  } cases[] = {
      {ToolFrameKind::kTool, {1728, 972}, {400, 100}, {0, 0}},
      {ToolFrameKind::kTableOrChart, {1728, 972}, {0, 0}, {1536, 864}},
      {ToolFrameKind::kDialog, {1536, 864}, {0, 0}, {1152, 648}},
  };
  for (const Case& c : cases) {
    const ToolFrameSizing s = tool_frame_sizing(c.kind, kScreen);
    // c.kind is streamed as a number to tell which row of the table failed.
    EXPECT_EQ(s.max_during_sizing, c.bound) << static_cast<int>(c.kind);
    EXPECT_EQ(s.min_size, c.min) << static_cast<int>(c.kind);
    EXPECT_EQ(s.initial, c.initial) << static_cast<int>(c.kind);
  }
}

TEST(ToolFrameSize, FittedToolStaysBetweenMinimumAndNinetyPercent) {
  struct Case {
    PixelSize best, expected;
  } cases[] = {
      {{120, 40}, {400, 100}},
      {{640, 480}, {640, 480}},
      {{3000, 2000}, {1728, 972}},
      {{300, 1500}, {400, 972}},
  };
  // Width and height are clamped separately: 300 x 1500 is too narrow and too tall, so it becomes
  // 400 x 972.
  for (const Case& c : cases) EXPECT_EQ(fitted_tool_frame_size(c.best, kScreen), c.expected) << c.best.width;
}

TEST(ToolFrameSize, ProductsTruncateTowardZero) {
  // 0.9 x 1366 = 1229.4, 0.8 x 767 = 613.6
  EXPECT_EQ(screen_fraction({1366, 767}, 0.9), (PixelSize{1229, 690}));
  // 0.8 x 1366 = 1092.8 tells truncation from rounding, which would give 1093. Likewise 613.6
  // becomes 613 and not 614.
  EXPECT_EQ(screen_fraction({1366, 767}, 0.8), (PixelSize{1092, 613}));
}

}  // namespace

}  // namespace tool_frame_size_test
