/*
 * Derives tool window sizes from the screen by fixed fractions: tool_frame_sizing picks the limits
 * for a kind of window, and fitted_tool_frame_size clamps a tool's own best size.
 */
#include "code/wxvtkpanel/tool_frame_size.h"

#include <algorithm>

namespace {

constexpr double kSizingBound = 0.9;
constexpr double kTableShare = 0.8;
constexpr double kDialogShare = 0.6;
constexpr double kDialogBound = 0.8;

}  // namespace

PixelSize screen_fraction(PixelSize screen, double fraction) {
  return {static_cast<int>(fraction * screen.width), static_cast<int>(fraction * screen.height)};
}

ToolFrameSizing tool_frame_sizing(ToolFrameKind kind, PixelSize screen) {
  switch (kind) {
    case ToolFrameKind::kTool:
      return {screen_fraction(screen, kSizingBound), kToolFrameMinSize, {}};
    case ToolFrameKind::kTableOrChart:
      return {screen_fraction(screen, kSizingBound), {}, screen_fraction(screen, kTableShare)};
    case ToolFrameKind::kDialog:
      return {screen_fraction(screen, kDialogBound), {}, screen_fraction(screen, kDialogShare)};
  }
  // Reached only by a value outside the enumerators; all three sizes are then 0 x 0.
  return {};
}

// The screen bound is applied last, so it beats the minimum: on a screen 400 wide the result is
// 360, not 400.
PixelSize fitted_tool_frame_size(PixelSize best, PixelSize screen) {
  const PixelSize bound = screen_fraction(screen, kSizingBound);
  return {std::min(std::max(best.width, kToolFrameMinSize.width), bound.width),
          std::min(std::max(best.height, kToolFrameMinSize.height), bound.height)};
}
