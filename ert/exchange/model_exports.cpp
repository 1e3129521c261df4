// The model as a table of cell centres (XYZ, GSLIB) with an optional AVS
// field header, and the VWER mesh file.
#include <cmath>
#include <limits>

#include "core/number_parse.h"
#include "core/path.h"
#include "core/report.h"
#include "core/text_file.h"
#include "ert/exchange/export_dispatch.h"
#include "ert/exchange/export_text.h"
#include "ert/mesh/output_mesh.h"

namespace {

// The quantity columns, in the order they are written.
enum Quantity : int { kRes, kCond, kIp, kSensitivity, kMetalFactor, kQuantityCount };

// Matched against the option words after upper-casing them. The three tables share the index of
// Quantity, so a new quantity needs an entry at the same place in each.
constexpr std::u16string_view kQuantityWords[kQuantityCount] = {u"RES", u"COND", u"IP", u"SENSITIVITY",
                                                                 u"METALFACTOR"};
constexpr std::u16string_view kQuantityNames[kQuantityCount] = {u"Resistivity", u"Conductivity", u"Chargeability",
                                                                 u"Sensitivity", u"MetalFactor"};
constexpr std::u16string_view kQuantityUnits[kQuantityCount] = {u"Ohm*m", u"1/Ohm*m", u"mV/V", u" ", u" "};

// The columns chosen by the option words. The rows, the GSLIB header and the AVS header all walk
// these flags in the same order, quantities before entities, which keeps names and values aligned.
struct ModelColumns {
  bool quantity[kQuantityCount] = {};
  bool foreground_only = false;
  bool bounds = false;
  // 1 for a selected entity, else 0; empty when the mesh has no entities.
  ByteArray entity;  // per entity column of the mesh
  // Selected value columns without the three coordinates: "RES IP" gives 2.
  uint64_t count = 0;
};

void warn(std::u16string_view head, const WString& word, std::u16string_view tail) noexcept {
  TextBuilder b;
  b.add(head);
  b.add(word.view());
  b.add(tail);
  report_message(b.finish());
}

// Sets the column flags from words in any letter case and order. An unknown word only draws a
// warning; false comes from a failed split or resize alone.
bool read_option_words(const WString& options, const MeshModel& mesh, ModelColumns& columns) noexcept {
  WStringArray words;
  if (!split_whitespace(copy_wstring(options), words)) return false;
  if (mesh.entity_names.count != 0) {
    if (!columns.entity.resize(mesh.entity_names.count)) return false;
    columns.entity.fill(0);
  }
  for (uint64_t w = 0; w < words.count; ++w) {
    // Compared in upper case on a copy, so the warnings below can still quote the word as it was
    // typed.
    WString word = copy_wstring(words.data[w]);
    word.to_upper_ascii();
    bool known = false;
    for (int q = 0; q < kQuantityCount; ++q) {
      if (word.view() == kQuantityWords[q]) known = columns.quantity[q] = true;
    }
    if (known) continue;
    if (word.view() == u"FORE") {
      columns.foreground_only = true;
    } else if (word.view() == u"BOUNDS") {
      columns.bounds = true;
    } else if (word.view() == u"ENTITY") {
      // ENTITY as the last word has no name after it, as in "RES ENTITY" with w = 1 and a count of
      // 2.
      if (w + 1 == words.count) {
        report_message(u"Warning: Missing the entity name");
        continue;
      }
      // The name is consumed whether or not it is known, so "ENTITY IP" looks for an entity called
      // IP and does not select the chargeability.
      ++w;
      WString name = copy_wstring(words.data[w]);
      name.to_upper_ascii();
      uint64_t e = 0;
      // Case is ignored here too; of names that differ only in case the first one wins.
      for (; e < mesh.entity_names.count; ++e) {
        WString stored = copy_wstring(mesh.entity_names.data[e]);
        stored.to_upper_ascii();
        if (stored.view() == name.view()) break;
      }
      if (e < mesh.entity_names.count) {
        columns.entity.data[e] = 1;
      } else {
        warn(u"Warning: Unknown entity name (", words.data[w], u")");
      }
    } else {
      warn(u"Warning: Unknown tag (", words.data[w], u")");
    }
  }
  // Counted from the flags at the end and not while reading, so a repeated word counts once: "RES
  // RES IP" gives 2.
  for (bool q : columns.quantity) columns.count += q ? 1 : 0;
  for (uint64_t e = 0; e < columns.entity.count; ++e) columns.count += columns.entity.data[e];
  return true;
}

// An absent or short column yields NaN instead of a read past its end, so a quantity the mesh
// lacks still fills its place in the row.
double value_or_nan(const DoubleArray& values, uint64_t i) noexcept {
  return i < values.count ? values.data[i] : std::numeric_limits<double>::quiet_NaN();
}

// Resistivity of a cell; a conductivity of 0 has none and is written as 0.
double resistivity_of(double conductivity) noexcept {
  if (conductivity == 0) return 0;
  return round_to_significant_digits(1.0 / conductivity, 4);
}

// One line of the table: the cell's centre, then the selected quantities, then the selected
// entities, with a tab after each value, the last one included.
WString table_row(const OutputMesh& out, uint64_t cell, const ModelColumns& columns, double ip_scale) noexcept {
  TextBuilder b;
  double centre[3] = {0, 0, 0};
  const DoubleArray* axes[3] = {&out.node_x, &out.node_y, &out.node_z};
  for (int axis = 0; axis < 3; ++axis) {
    double sum = 0;
    // The centre is the mean of the eight corners: four at x = 2 and four at x = 4 sum to 24, and
    // 24 * 0.125 = 3. A negative corner index turns into a huge unsigned one and makes the centre
    // NaN.
    for (int c = 0; c < 8; ++c) sum += value_or_nan(*axes[axis], static_cast<uint64_t>(out.corners[c].data[cell]));
    centre[axis] = round_decimal(sum * 0.125);
  }
  const double conductivity = value_or_nan(out.conductivity, cell);
  // The initialisers must stay in the order of Quantity, because the loop below picks them by that
  // index.
  const double values[kQuantityCount] = {
      resistivity_of(conductivity), round_to_significant_digits(conductivity * 1000, 4),
      ip_scale * value_or_nan(out.chargeability, cell), value_or_nan(out.sensitivity, cell),
      value_or_nan(out.metal_factor, cell)};
  for (int axis = 0; axis < 3; ++axis) {
    add_double_text(b, centre[axis]);
    b.add(u'\t');
  }
  for (int q = 0; q < kQuantityCount; ++q) {
    if (!columns.quantity[q]) continue;
    add_double_text(b, values[q]);
    b.add(u'\t');
  }
  for (uint64_t e = 0; e < columns.entity.count; ++e) {
    if (columns.entity.data[e] == 0) continue;
    // A missing entity value is written as NaN and not left out, since a skipped column would
    // shift the ones after it.
    const bool held = cell < out.entities.rows && e < out.entities.cols;
    add_double_text(b, held ? out.entities.at(cell, e) : std::numeric_limits<double>::quiet_NaN());
    b.add(u'\t');
  }
  b.add(u"\r\n");
  return b.finish();
}

// The column count, coordinates included, then one column name per line. For "RES IP" this is 5,
// X, Y, Z, Resistivity, Chargeability.
WString gslib_header(const ModelColumns& columns, const MeshModel& mesh) noexcept {
  TextBuilder b;
  add_double_text(b, static_cast<double>(columns.count + 3));
  b.add(u"\r\nX\r\nY\r\nZ\r\n");
  for (int q = 0; q < kQuantityCount; ++q) {
    if (!columns.quantity[q]) continue;
    b.add(kQuantityNames[q]);
    b.add(u"\r\n");
  }
  for (uint64_t e = 0; e < columns.entity.count; ++e) {
    if (columns.entity.data[e] == 0) continue;
    b.add(mesh.entity_names.data[e].view());
    b.add(u"\r\n");
  }
  return b.finish();
}

// The AVS field header lines describing the table file.
bool write_field_header(TextFile& field, const OutputMesh& out, const ModelColumns& columns, const MeshModel& mesh,
                        const WString& table_name) noexcept {
  // The header describes a single variable (veclen= 1), so label and unit come from the first
  // selected column, the one that directly follows the coordinates in a row.
  std::u16string_view label;
  std::u16string_view unit;
  bool described = false;
  for (int q = 0; q < kQuantityCount && !described; ++q) {
    if (!columns.quantity[q]) continue;
    label = kQuantityNames[q];
    unit = kQuantityUnits[q];
    described = true;
  }
  // Reached with described still false only when no quantity was selected; an entity then supplies
  // the label.
  for (uint64_t e = 0; e < columns.entity.count && !described; ++e) {
    if (columns.entity.data[e] == 0) continue;
    label = mesh.entity_names.data[e].view();
    unit = u" ";
    described = true;
  }
  // Each row holds the three coordinates and the selected values.
  const uint64_t stride = columns.count >= 2 ? 3 + columns.count : 4;
  // Writes one line and returns whether that worked, so the chains of && below stop at the first
  // failed write.
  auto line = [&](auto&& fill) {
    TextBuilder b;
    fill(b);
    b.add(u"\r\n");
    return field.write_text(b.finish());
  };
  bool ok = line([](TextBuilder& b) { b.add(u"# AVS FIELD"); }) && line([](TextBuilder& b) { b.add(u"ndim= 3"); });
  const std::u16string_view dims[3] = {u"dim1= ", u"dim2= ", u"dim3= "};
  for (int d = 0; d < 3 && ok; ++d) {
    ok = line([&](TextBuilder& b) {
      b.add(dims[d]);
      add_double_text(b, static_cast<double>(out.grid_size[d]));
    });
  }
  ok = ok && line([](TextBuilder& b) { b.add(u"nspace= 3"); }) && line([](TextBuilder& b) { b.add(u"veclen= 1"); }) &&
       line([](TextBuilder& b) { b.add(u"data= float"); }) &&
       line([](TextBuilder& b) { b.add(u"field= irregular"); }) && line([&](TextBuilder& b) {
         b.add(u"label= ");
         b.add(label);
       }) &&
       line([&](TextBuilder& b) {
         b.add(u"unit= ");
         b.add(unit);
       });
  const std::u16string_view heads[4] = {u"coord 1    file = ", u"coord 2    file = ", u"coord 3    file = ",
                                        u"variable 1 file = "};
  for (int k = 0; k < 4 && ok; ++k) {
    // The offset is the value's place in the row: 0 to 2 for the coordinates, 3 for the first
    // selected value. With two selected columns the stride is 5, so x is read from values 0, 5, 10
    // and so on.
    ok = line([&](TextBuilder& b) {
      b.add(heads[k]);
      b.add(table_name.view());
      b.add(u" filetype=ascii    skip=  0 offset = ");
      add_count_text(b, static_cast<uint64_t>(k));
      b.add(u" stride = ");
      add_count_text(b, stride);
    });
  }
  return ok;
}

}  // namespace

// Opens the outputs first, so an unwritable path fails before the mesh is extracted. Options must
// be read before the extraction, because FORE and BOUNDS set its flags.
bool export_model_field(ProgressNode& progress, const WString& path, const WString& options, bool gslib,
                        bool field_file, const RunSettings& settings, const MeshModel& mesh) noexcept {
  TextFile table;
  if (!table.open_replacing(path)) {
    report_save_failure(path);
    return fail_quietly(progress);
  }
  TextFile field;
  if (field_file) {
    WString field_path = copy_wstring(path);
    change_file_extension(field_path, wstring_from_narrow("fld"));
    if (!field.open_replacing(field_path)) {
      report_save_failure(field_path);
      return fail_quietly(progress);
    }
  }
  ModelColumns columns;
  if (!read_option_words(options, mesh, columns)) {
    return fail_with_error(progress, message_text(msg_error_bad_parameter));
  }
  OutputMesh out;
  OutputMeshFlags flags;
  flags.foreground_only = columns.foreground_only;
  flags.crop_to_plot_bounds = columns.bounds;
  if (!extract_output_mesh(progress, settings, mesh, flags, out)) return fail_quietly(progress);
  // The GSLIB header has to precede the rows; without gslib nothing is written here and ok starts
  // as true.
  bool ok = !gslib || table.write_text(gslib_header(columns, mesh));
  const double ip_scale = settings.data_ip_scale;
  for (uint64_t cell = 0; ok && cell < out.element_count(); ++cell) {
    ok = table.write_text(table_row(out, cell, columns, ip_scale));
  }
  // The header names the table without its directory; the .fld path is derived from the table's
  // own path, so both lie side by side.
  if (ok && field_file) ok = write_field_header(field, out, columns, mesh, name_and_extension(path));
  // Commits come last, so a failed row or header write skips them both.
  ok = ok && table.commit();
  ok = ok && field.commit();
  if (!ok) {
    report_save_failure(path);
    return fail_quietly(progress);
  }
  return true;
}
