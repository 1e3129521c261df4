#pragma once
// The source record of a Section node (node type 19): what a model node
// asks of the section it creates.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/wstring.h"

struct SectionRequest {
  WString name;  // empty keeps the factory's caption
  bool visible = true;
  uint64_t orientation = 0;  // section control type 0..6; larger values are ignored
  DoubleArray origin;        // used when it holds more than 2 numbers
  DoubleArray direction;     // used when it holds more than 2 numbers
};

// Orientation 0, 1 or 2 names the request "Section" followed by " XY", " ZX"
// or " YZ" (the plane's two in-plane axes); any other value is stored and
// leaves the name as it was.
void set_section_request_orientation(SectionRequest& request, uint64_t orientation) noexcept;

// The orientation of the plane across axis 0, 1 or 2 (x, y, z): YZ, ZX, XY.
inline constexpr uint64_t section_orientation_across(uint64_t axis) noexcept { return 2 - axis; }
