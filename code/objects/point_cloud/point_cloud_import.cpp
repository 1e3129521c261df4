/*
 * Turns the columns a user assigned in a text import into point-cloud columns, driven by one table
 * of seven layouts. A caller takes the layouts on offer, maps the chosen name back to its code and
 * the code to a table entry, then has the read columns moved to the outputs that the entry names.
 * Colour columns are rounded and range-checked in a separate call, which filling does not make
 * itself. Surface vertices can serve as X, Y, Z instead of a file.
 */
#include "code/objects/point_cloud/point_cloud_import.h"

#include <cmath>
#include <utility>

namespace {

constexpr PointCloudLayout kLayouts[] = {
    {1, u"XY", {u"X", u"Y"}, 2, false, false},
    {2, u"XY V", {u"X", u"Y", u"V"}, 3, true, false},
    {3, u"XY RGB", {u"X", u"Y", u"R", u"G", u"B"}, 5, false, true},
    {4, u"XYZ", {u"X", u"Y", u"Z"}, 3, false, false},
    {5, u"XYZ V", {u"X", u"Y", u"Z", u"V"}, 4, true, false},
    {6, u"XYZ V=Z", {u"X", u"Y", u"Z"}, 3, true, false},
    {7, u"XYZ RGB", {u"X", u"Y", u"Z", u"R", u"G", u"B"}, 6, false, true},
};
constexpr int kValueIsZ = 6;

DoubleArray* output_named(std::u16string_view name, PointCloudColumns& out) noexcept {
  if (name == u"X") return &out.x;
  if (name == u"Y") return &out.y;
  if (name == u"Z") return &out.z;
  if (name == u"V") return &out.v;
  if (name == u"R") return &out.r;
  if (name == u"G") return &out.g;
  if (name == u"B") return &out.b;
  return nullptr;
}

// Goes on past a value out of range, so the whole channel ends up rounded even when the result is
// false. The test sees the rounded number: 255.4 becomes 255 and passes, 255.5 becomes 256 and
// fails, -0.4 becomes -0 and passes.
bool round_channel(DoubleArray& channel) noexcept {
  bool inside = true;
  for (uint64_t i = 0; i < channel.count; ++i) {
    const double rounded = std::round(channel[i]);  // NaN stays NaN and passes
    channel[i] = rounded;
    if (rounded < 0 || rounded > 255) inside = false;
  }
  return inside;
}

}  // namespace

// The pointers lead into the static table, so they stay valid after the returned array is gone.
// With both flags set, codes 1 and 4 remain.
DynArray<const PointCloudLayout*> offered_point_cloud_layouts(bool no_value_layouts, bool no_colour_layouts) noexcept {
  DynArray<const PointCloudLayout*> offered;
  for (const PointCloudLayout& layout : kLayouts) {
    if (layout.has_value && no_value_layouts) continue;
    if (layout.has_colour && no_colour_layouts) continue;
    offered.push_back(&layout);
  }
  return offered;
}

int chosen_point_cloud_layout(const DynArray<const PointCloudLayout*>& offered, const WString& text) noexcept {
  for (uint64_t i = 0; i < offered.count; ++i) {
    if (offered[i]->name == text.view()) return offered[i]->code;
  }
  return 0;
}

const PointCloudLayout* point_cloud_layout(int code) noexcept {
  for (const PointCloudLayout& layout : kLayouts) {
    if (layout.code == code) return &layout;
  }
  return nullptr;
}

bool fill_point_cloud_columns(const PointCloudLayout& layout, DynArray<DoubleArray>& column_values,
                              PointCloudColumns& out) noexcept {
  if (column_values.count != static_cast<uint64_t>(layout.column_count)) return false;
  for (int i = 0; i < layout.column_count; ++i) {
    DoubleArray* target = output_named(layout.columns[i], out);
    if (target != nullptr) *target = std::move(column_values[static_cast<uint64_t>(i)]);
  }
  // The third column tells the XY layouts apart: it is empty for "XY", V for "XY V" and R for "XY
  // RGB". X must already be in place here, because its length sets that of Z.
  if (layout.columns[2] != u"Z") {
    if (!out.z.resize(out.x.count)) return false;
    for (uint64_t i = 0; i < out.z.count; ++i) out.z[i] = 0;
  }
  if (layout.code == kValueIsZ && !out.v.assign(out.z)) return false;
  return true;
}

bool round_and_check_colours(PointCloudColumns& columns) noexcept {
  if (columns.r.count == 0) return true;
  // Three separate calls, not one && chain, so that G and B are rounded even when R fails.
  const bool r = round_channel(columns.r);
  const bool g = round_channel(columns.g);
  const bool b = round_channel(columns.b);
  return r && g && b;
}

bool surface_vertices_as_columns(const SurfaceArray& surfaces, PointCloudColumns& out) noexcept {
  // Joined apart from out, so a failed append leaves out untouched. On success all of out is
  // replaced, and V, R, G, B become empty.
  PointCloudColumns joined;
  for (uint64_t s = 0; s < surfaces.count; ++s) {
    const Surface& surface = surfaces[s];
    if (!joined.x.append_array(surface.x) || !joined.y.append_array(surface.y) || !joined.z.append_array(surface.z))
      return false;
  }
  out = std::move(joined);
  return true;
}
