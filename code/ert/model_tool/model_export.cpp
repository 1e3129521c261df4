/*
 * Prepares a model quantity for output in two ways: as a request for an exporter, or as a text
 * table of one cell column. For the column, nearest_core_column picks the position,
 * virtual_core_table pairs elevations with values, and write_virtual_core formats and saves them.
 * One target number selects the quantity in both ways, with entities counted from
 * kExportEntityBase.
 */
#include "code/ert/model_tool/model_export.h"

#include <cfloat>
#include <cmath>

#include "code/ert/model_tool/model_quantities.h"
#include "core/number_format.h"
#include "core/text_file.h"

namespace {

constexpr int kSignificantDigits = 4;

WString text(std::u16string_view s) noexcept { return wstring_from_utf16(s); }

// The value of the export target in cell c (metal holds the metal factors).
double export_value(const MeshModel& mesh, const DoubleArray& metal, double ip_scale, int64_t target,
                    uint64_t c) noexcept {
  // An array too short for cell c, such as an empty chargeability array, gives NaN instead of a
  // read past its end.
  auto at = [c](const DoubleArray& a) { return c < a.count ? a.data[c] : std::nan(""); };
  switch (target) {
    case 0: return round_to_significant_digits(resistivity_from_conductivity(at(mesh.conductivity)), kSignificantDigits);
    // A conductivity of 0.0123456 becomes 12.3456 and is rounded to 12.35.
    case 1: return round_to_significant_digits(at(mesh.conductivity) * 1000.0, kSignificantDigits);
    case 2: return at(mesh.chargeability) * ip_scale;
    case kExportSensitivity: return at(mesh.sensitivity);
    case kExportMetalFactor: return at(metal);
    default: break;
  }
  // For a target below the base this wraps to a meaningless number, which the target test in the
  // next line rejects before it is used.
  const uint64_t e = static_cast<uint64_t>(target - kExportEntityBase);
  if (target < kExportEntityBase || e >= mesh.entity_values.cols || c >= mesh.entity_values.rows) return std::nan("");
  return mesh.entity_values.at(c, e);
}

}  // namespace

WString model_export_options(const MeshModel& mesh, int64_t target, bool foreground_only) noexcept {
  static constexpr std::u16string_view kWords[] = {u"RES ", u"COND ", u"IP ", u"SENSITIVITY ", u"METALFACTOR "};
  WString out = text(foreground_only ? u"FORE " : u"");
  // The target indexes kWords directly, so the words must keep the order of the target numbers and
  // cover those below kExportEntityBase.
  if (target >= 0 && target < kExportEntityBase) return concat_wstring(std::move(out), text(kWords[target]));
  const uint64_t e = static_cast<uint64_t>(target - kExportEntityBase);
  // A target that names no entity leaves only the foreground prefix, or an empty text.
  if (target < 0 || e >= mesh.entity_names.count) return out;
  out = concat_wstring(std::move(out), text(u"ENTITY "));
  return concat_wstring(std::move(out), mesh.entity_names.data[e]);
}

ExportRequest model_export_request(const WString& path, int filter, WString options) noexcept {
  ExportRequest r;
  r.OutputFilePath = copy_wstring(path);
  r.ExportEntity = text(u"MODEL");
  r.ExportMethod = text(filter == 1 ? u"EVS" : u"XYZ");
  r.ExportParams = std::move(options);
  return r;
}

bool nearest_core_column(const MeshModel& mesh, double x, double y, uint64_t& i, uint64_t& j) noexcept {
  ModelCellRange range;
  if (!model_cell_range(mesh, range)) return false;
  double best = DBL_MAX;
  bool found = false;
  for (uint64_t a = 0; a < range.nx; ++a) {
    for (uint64_t b = 0; b < range.ny; ++b) {
      double cx, cy, cz;
      // Cells without a centre cannot be compared and are passed over. If none has one, the
      // function returns false and leaves i and j as they were.
      if (!element_centroid(mesh, mesh.cell_index(a, b, 0), cx, cy, cz)) continue;
      // Squared distances order the same way as distances, so no root is needed: offsets of 3 and
      // 4 give 25. The strict comparison below keeps the first column on ties.
      const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (d < best) {
        best = d;
        i = a;
        j = b;
        found = true;
      }
    }
  }
  return found;
}

bool virtual_core_table(const MeshModel& mesh, double ip_scale, int64_t target, uint64_t i, uint64_t j,
                        Matrix& table) noexcept {
  table.release();
  ModelCellRange range;
  if (!model_cell_range(mesh, range) || i >= range.nx || j >= range.ny) return false;
  // The metal factors are computed for the whole mesh, so this is done only when they are the
  // target.
  const DoubleArray metal = target == kExportMetalFactor ? model_element_values(mesh) : DoubleArray();
  DoubleArray elevations, values;
  for (uint64_t k = 0; k < range.nz; ++k) {
    const uint64_t c = mesh.cell_index(i, j, k);
    double cx, cy, cz;
    if (!element_centroid(mesh, c, cx, cy, cz)) continue;
    // Both arrays grow together, so a skipped cell leaves no gap between elevation and value. An
    // elevation of 12.34567 is stored as 12.346.
    if (!elevations.push_back(std::round(1000.0 * cz) / 1000.0) ||
        !values.push_back(export_value(mesh, metal, ip_scale, target, c))) {
      return false;
    }
  }
  // Elevation goes first and the value second, the order in which import_virtual_core reads a
  // table.
  return table.append_column(std::move(elevations)) && table.append_column(std::move(values));
}

bool write_virtual_core(const MeshModel& mesh, double ip_scale, int64_t target, double x, double y,
                        const WString& path) noexcept {
  uint64_t i = 0, j = 0;
  Matrix table;
  // The order of the calls matters: i and j hold a real column only after the search has
  // succeeded.
  if (!nearest_core_column(mesh, x, y, i, j) || !virtual_core_table(mesh, ip_scale, target, i, j, table)) return false;
  return write_text_file(format_matrix(table), copy_wstring(path));
}
