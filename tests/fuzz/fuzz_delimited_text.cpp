// The delimited-text import and what is made of its columns: a file cut
// into cells by the options the first bytes give, columns named and picked
// as the import dialog does, then the columns as a point cloud of one of
// the offered layouts and as an imported topography merged into a project.
// Any bytes give tables whose columns hold one value per row, the same
// numbers when the file is read streaming, clouds whose columns match, and
// surfaces of three equal columns.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "code/ert/geometry_tools/topography_edits.h"
#include "code/objects/point_cloud/point_cloud_import.h"
#include "code/wxvtkpanel/text_import/delimited_text_import.h"
#include "core/progress_node.h"
#include "core/text_file.h"
#include "tests/fuzz/fuzz_file.h"

namespace {

constexpr size_t kOptionBytes = 5;

ImportOptions options_of(const uint8_t* o, uint64_t lines) {
  ImportOptions options;
  options.tab = o[0] & 1, options.comma = o[0] & 2, options.semicolon = o[0] & 4, options.space = o[0] & 8;
  options.custom = o[0] & 16, options.group = o[0] & 32, options.remove_empty = o[0] & 64, options.trim = o[0] & 128;
  options.strip_quotes = o[1] & 1, options.decimal_comma = o[1] & 2, options.skip = o[1] & 4, options.keep = o[1] & 8;
  options.inconsistent = o[1] & 16;
  const char16_t custom[2] = {static_cast<char16_t>(o[2]), 0};
  options.custom_separators = wstring_from_utf16(custom);
  options.skip_words = wstring_from_narrow("#");
  options.keep_words = wstring_from_narrow("1");
  const int64_t last = lines == 0 ? 0 : static_cast<int64_t>(lines) - 1;
  options.first_line = o[3] % 4;
  options.last_line = last - o[4] % 3;
  return options;
}

void check_surfaces(const SurfaceSet& s) {
  const uint64_t n = s.surface_count();
  if (s.surface_y.count != n || s.surface_z.count != n || s.is_topography.count != n) std::abort();
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t points = s.surface_x.data[i].count;
    if (s.surface_y.data[i].count != points || s.surface_z.data[i].count != points) std::abort();
  }
}

void as_topography(const DelimitedTextImport& table, const uint8_t* o) {
  SurfaceSet imported, project;
  const DoubleArray x = table.column_values(0), y = table.column_values(1), z = table.column_values(2);
  if (o[3] & 128) {
    if (surface_from_columns(x, y, z, imported) != TopographyColumns::kDone) return;
  } else if (!surface_of_numeric_rows(x, y, z, imported)) {
    return;
  }
  check_surfaces(imported);
  if (!merge_topography(project, imported) || !merge_topography(project, imported)) return;
  check_surfaces(project);
  topography_is_dense(project);
  PlanBounds bounds;
  if (topography_plan_bounds(project, bounds) && decimate_topography(project, default_decimation_distance(bounds))) {
    check_surfaces(project);
  }
}

void as_point_cloud(const DelimitedTextImport& table, const PointCloudLayout& layout) {
  DynArray<DoubleArray> columns;
  if (!columns.resize(static_cast<uint64_t>(layout.column_count))) return;
  for (uint64_t k = 0; k < columns.count; ++k) columns[k] = table.column_values(k);
  PointCloudColumns out;
  if (!fill_point_cloud_columns(layout, columns, out)) return;
  const uint64_t n = out.x.count;
  if (out.y.count != n || (out.z.count != 0 && out.z.count != n)) std::abort();
  if (layout.has_value && out.v.count != n) std::abort();
  round_and_check_colours(out);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_file::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kOptionBytes) return 0;
  const WString path = fuzz_file::write("delimited_text", ".txt", data + kOptionBytes, size - kOptionBytes);
  DelimitedTextImport table;
  if (!read_text_file_lines(table.lines, copy_wstring(path))) return 0;
  guess_separator(table.lines);
  const ImportOptions options = options_of(data, table.lines.count);
  const PointCloudLayout* layout = point_cloud_layout(1 + data[2] % 7);
  if (layout == nullptr) std::abort();
  for (int i = 0; i < layout->column_count; ++i) table.requested_names.append(wstring_from_utf16(layout->columns[i]));
  if (!table.split_lines(options, false)) return 0;
  // Columns picked from the last, as a user may click them.
  for (uint64_t c = table.column_count(); c > 0 && !table.assignment_complete(); --c) {
    table.pick_column(static_cast<int64_t>(c - 1));
  }
  table.toggle_exclusion(0);
  // The streamed read of the file, from the same column state, must give
  // the numbers of the kept cells.
  DelimitedTextImport streamed;
  if (!streamed.open_file(copy_wstring(path)) || streamed.line_count() != table.lines.count) std::abort();
  for (int i = 0; i < layout->column_count; ++i)
    streamed.requested_names.append(wstring_from_utf16(layout->columns[i]));
  streamed.column_order.assign(table.column_order);
  streamed.excluded_columns.assign(table.excluded_columns);
  if (!table.split_lines(options, true)) return 0;
  ProgressNode progress;
  DynArray<DoubleArray> values;
  if (!streamed.read_column_values(progress, options, table.requested_names.count, values)) std::abort();
  for (uint64_t k = 0; k < values.count; ++k) {
    const DoubleArray kept = table.column_values(k);
    if (kept.count != values[k].count) std::abort();
    for (uint64_t r = 0; r < kept.count; ++r) {
      const bool both_nan = std::isnan(kept[r]) && std::isnan(values[k][r]);
      if (!both_nan && std::memcmp(&kept[r], &values[k][r], sizeof(double)) != 0) std::abort();
    }
  }
  for (uint64_t c = 0; c <= table.column_count(); ++c) table.column_label(c);
  for (uint64_t k = 0; k < table.requested_names.count; ++k) {
    const DoubleArray values = table.column_values(k);
    const WStringArray texts = table.column_texts(k);
    if ((values.count != 0 && values.count != table.rows.count) || (texts.count != 0 && texts.count != table.rows.count)) {
      std::abort();
    }
  }
  // The dialog hands columns on only when every name has its column.
  if (!table.assignment_complete()) return 0;
  as_point_cloud(table, *layout);
  if (layout->column_count >= 3) as_topography(table, data);
  return 0;
}
