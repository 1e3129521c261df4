#pragma once
// The sizes of tool windows, from the screen size. Toolkit-free.
//
// A tool frame is fitted to its tool between 400 x 100 pixels and 90 % of
// the screen; table and chart frames open at 80 % of the screen; the modal
// chart dialog opens at 60 % (bounded by 80 % while it is sized). Products
// are truncated toward zero.

enum class ToolFrameKind { kTool, kTableOrChart, kDialog };

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

inline constexpr PixelSize kToolFrameMinSize{400, 100};

struct ToolFrameSizing {
  // The bound while the initial size is chosen; given back afterwards.
  PixelSize max_during_sizing;
  // Tools: kept after sizing. Others: none (0 x 0).
  PixelSize min_size;
  // Tables, charts and the dialog: the size they open at. Tools: 0 x 0, the
  // frame fits its tool.
  PixelSize initial;
};

PixelSize screen_fraction(PixelSize screen, double fraction);
ToolFrameSizing tool_frame_sizing(ToolFrameKind kind, PixelSize screen);
// The size a tool frame fits to: its best size bounded by the minimum, then
// by 90 % of the screen.
PixelSize fitted_tool_frame_size(PixelSize best, PixelSize screen);
