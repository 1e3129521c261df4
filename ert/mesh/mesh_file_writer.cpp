/*
 * Writes a mesh with its electrodes, and in the text forms its quadrupoles, to a file as a
 * little-endian binary container or as one of two tagged text layouts. The command words become a
 * WriteChoice, which steers both the extraction of an OutputMesh and the layout of its rows.
 * Counts, block lengths and positions stand ahead of the data they describe, so they are worked
 * out before the first byte is written, and the row and block writers must emit exactly what was
 * announced. Write failures travel back as false to write_mesh_file, which commits the file after
 * a complete write.
 */
#include "ert/mesh/mesh_file_writer.h"

#include <cstring>
#include <string_view>

#include "core/message_table.h"
#include "core/number_format.h"
#include "core/report.h"
#include "core/text_file.h"
#include "ert/mesh/mesh_file_format.h"
#include "ert/mesh/output_mesh.h"
#include "ert/project/project_line_writer.h"

namespace {

enum class MeshForm { binary, text_v1, text_v2 };

// What the command words ask for. With no words this is text_v2, without chargeability or bounds.
struct WriteChoice {
  MeshForm form = MeshForm::text_v2;
  bool chargeability = false;  // value kind of 1.0.0
  bool bounds = false;
};

// Later words override earlier ones: "BIN TXT" gives text_v1. An unknown word is reported and
// skipped, so it does not stop the write.
WriteChoice choose_form(const WStringArray& words) {
  WriteChoice c;
  for (uint64_t i = 0; i < words.count; ++i) {
    const std::u16string_view w = words[i].view();
    if (w == u"BIN") {
      c.form = MeshForm::binary;
    } else if (w == u"TXT") {
      c.form = MeshForm::text_v1;
    } else if (w == u"TXT2") {
      c.form = MeshForm::text_v2;
    } else if (w == u"RES") {
      c.chargeability = false;
    } else if (w == u"IP") {
      c.chargeability = true;
    } else if (w == u"BOUNDS") {
      c.bounds = true;
    } else {
      report_message(u"Warning: Bad command parameter, ignored");
      report_message(words[i]);
    }
  }
  // Done after the loop so that the order of the words does not matter. The single value column
  // exists in text_v1 alone; the other two forms write resistivity and chargeability side by side.
  if (c.form != MeshForm::text_v1) c.chargeability = false;
  if (c.form == MeshForm::text_v2) c.bounds = false;
  return c;
}

// The two ring flags are separate switches, not opposites: text_v2 sets both, text_v1 sets
// keep_outer_ring alone and binary sets neither.
OutputMeshFlags extraction_flags(const WriteChoice& c, bool foreground_only) {
  OutputMeshFlags f;
  f.foreground_only = foreground_only;
  f.drop_outer_ring = c.form == MeshForm::text_v2;
  f.crop_to_plot_bounds = c.bounds;
  f.keep_outer_ring = c.form != MeshForm::binary;
  return f;
}

// The per-element values as written: a list the mesh does not carry counts
// as unset (-1) for every element.
double value_at(const DoubleArray& values, uint64_t e) { return e < values.count ? values.data[e] : -1.0; }
double resistivity_at(const OutputMesh& m, uint64_t e) { return 1.0 / value_at(m.conductivity, e); }
double chargeability_at(const OutputMesh& m, uint64_t e, double ip_scale) {
  return ip_scale * value_at(m.chargeability, e);
}

bool electrode_known(const ElectrodeTable& e, int64_t i) { return i >= 0 && static_cast<uint64_t>(i) < e.count; }

// All four electrodes must be rows of the electrode table. The announced count and the row loop
// both use this test, which keeps the two equal.
bool quadrupole_written(const ElectrodeTable& e, const QuadrupoleTable& q, uint64_t k) {
  for (uint64_t r = 0; r < 4; ++r) {
    if (!electrode_known(e, q.electrodes.at(k, r))) return false;
  }
  return true;
}

// The pointer refers into the electrode table, so it lasts no longer than the names there. nullptr
// means that the cable index names no cable.
const WString* cable_name(const ElectrodeTable& e, uint64_t i) {
  const int64_t cable = e.cable_index.data[i];
  if (cable < 0 || static_cast<uint64_t>(cable) >= e.cable_names.count) return nullptr;
  return &e.cable_names.data[cable];
}

// ---------------------------------------------------------------- text forms

// Grid sizes of the header: the inner nodes per axis, or with the
// foreground cut the extent of the active inner nodes.
void header_sizes(const MeshModel& mesh, bool foreground_only, uint64_t sizes[3]) {
  sizes[0] = mesh.inner_nodes_x();
  sizes[1] = mesh.inner_nodes_y();
  sizes[2] = mesh.inner_nodes_z();
  if (!foreground_only) return;
  // Zeroed before the checks below, so a mesh with no inner nodes, or with a node_type list that
  // is too short, reports 0 0 0.
  sizes[0] = sizes[1] = sizes[2] = 0;
  const uint64_t nx = mesh.node_count_x, ny = mesh.node_count_y, nz = mesh.node_count_z;
  if (nx < 3 || ny < 3 || nz < 3 || mesh.node_type.count < mesh.node_count()) return;
  // The loops leave out the first and last node of each axis: with nx = 5, i runs over 1, 2, 3.
  // Active nodes are counted, not spanned, so inner types 1 0 1 give 2. The x size is the fullest
  // row, the y size the most non-empty rows in one plane, the z size the number of non-empty
  // planes.
  for (uint64_t k = 1; k + 1 < nz; ++k) {
    uint64_t rows_in_plane = 0;
    for (uint64_t j = 1; j + 1 < ny; ++j) {
      uint64_t in_row = 0;
      for (uint64_t i = 1; i + 1 < nx; ++i) in_row += mesh.node_type.data[mesh.node_index(i, j, k)] != 0;
      if (in_row > sizes[0]) sizes[0] = in_row;
      rows_in_plane += in_row != 0;
    }
    if (rows_in_plane > sizes[1]) sizes[1] = rows_in_plane;
    sizes[2] += rows_in_plane != 0;
  }
}

// Bundle of references for the text writers; it owns nothing and must not outlive the locals of
// write_mesh_file.
struct TextWrite {
  ProjectLineWriter& out;
  const WriteChoice& choice;
  const OutputMesh& m;
  const ElectrodeTable& electrodes;
  const QuadrupoleTable& quadrupoles;
  double ip_scale;
};

bool count_lines(ProjectLineWriter& out, std::u16string_view tag, uint64_t count) {
  if (!out.line(u"#") || !out.line(tag) || !out.line(u"#")) return false;
  out.unsigned_value(count);
  return out.end_line();
}

// The NN, NE and NP counts come from the same tables the row writers loop over, and
// quadrupole_rows must be the number of rows that pass quadrupole_written. The three grid sizes
// are passed in separately.
bool header_lines(TextWrite& w, const uint64_t sizes[3], uint64_t quadrupole_rows) {
  ProjectLineWriter& out = w.out;
  const bool v1 = w.choice.form == MeshForm::text_v1;
  if (!out.line(u"# version_info")) return false;
  out.text(u"# ");
  out.text(v1 ? kMeshTextVersion1 : kMeshTextVersion2);
  if (!out.end_line()) return false;
  out.text(u"# ");
  out.local_date();
  if (!out.end_line()) return false;
  // The value kind, 2 for chargeability. In text_v2 it is always 1, because choose_form clears the
  // flag there.
  if (!out.line(w.choice.chargeability ? u"# 2" : u"# 1")) return false;
  for (int a = 0; a < 3; ++a) {
    out.text(u"# ");
    out.unsigned_value(sizes[a]);
    if (!out.end_line()) return false;
  }
  return out.line(u"hexa") && count_lines(out, u"# NN", w.m.node_count()) &&
         count_lines(out, u"# NE", w.m.element_count()) && count_lines(out, u"# NP", w.electrodes.count) &&
         count_lines(out, u"# NQ", quadrupole_rows);
}

// An empty columns string leaves out the column line, as the element table does.
bool caption(ProjectLineWriter& out, std::u16string_view title, std::u16string_view columns) {
  if (!out.line(u"#") || !out.line(title) || !out.line(u"#")) return false;
  return columns.empty() || out.line(columns);
}

bool node_rows(TextWrite& w) {
  ProjectLineWriter& out = w.out;
  const bool v1 = w.choice.form == MeshForm::text_v1;
  if (!caption(out, u"# Nodes coordinates", kMeshNodeCaption)) return false;
  for (uint64_t n = 0; n < w.m.node_count(); ++n) {
    out.real(w.m.node_x.data[n]);
    out.tab();
    out.real(w.m.node_y.data[n]);
    out.tab();
    out.real(w.m.node_z.data[n]);
    // Written in both forms, so a text_v1 row ends in a tab where text_v2 puts the node type.
    out.tab();
    if (!v1) out.unsigned_value(static_cast<uint64_t>(w.m.node_type.data[n]));
    if (!out.end_line()) return false;
  }
  return true;
}

bool element_rows(TextWrite& w) {
  ProjectLineWriter& out = w.out;
  const bool v1 = w.choice.form == MeshForm::text_v1;
  if (!caption(out, u"# Elements-resistivity", u"")) return false;
  for (uint64_t e = 0; e < w.m.element_count(); ++e) {
    // A text_v1 row is eight node numbers and one value. A text_v2 row holds resistivity and
    // chargeability without node numbers, so its place in the table is all that ties it to a cell.
    if (v1) {
      for (uint64_t c = 0; c < 8; ++c) {
        // Corners are stored from 0 and written from 1: corner 0 refers to the first node row.
        out.unsigned_value(static_cast<uint64_t>(w.m.corners[c].data[e]) + 1);
        out.tab();
      }
      out.real(w.choice.chargeability ? chargeability_at(w.m, e, w.ip_scale) : resistivity_at(w.m, e));
    } else {
      out.real(resistivity_at(w.m, e));
      out.tab();
      out.real(chargeability_at(w.m, e, w.ip_scale));
    }
    if (!out.end_line()) return false;
  }
  return true;
}

// Shared by the electrode and quadrupole tables, so both name an electrode the same way. An
// unknown cable leaves its cell empty, but the tab still follows and keeps the columns in place.
void electrode_cells(ProjectLineWriter& out, const ElectrodeTable& e, uint64_t i) {
  if (const WString* name = cable_name(e, i)) out.text(*name);
  out.tab();
  out.unsigned_value(static_cast<uint64_t>(e.electrode_id.data[i]) + 1);
}

bool electrode_rows(TextWrite& w) {
  ProjectLineWriter& out = w.out;
  const ElectrodeTable& e = w.electrodes;
  if (!caption(out, u"# Electrodes coordinates", kMeshElectrodeCaption)) return false;
  for (uint64_t i = 0; i < e.count; ++i) {
    electrode_cells(out, e, i);
    for (const DoubleArray* c : {&e.x, &e.y, &e.z}) {
      out.tab();
      out.real(c->data[i]);
    }
    if (!out.end_line()) return false;
  }
  return true;
}

bool quadrupole_rows(TextWrite& w) {
  ProjectLineWriter& out = w.out;
  const QuadrupoleTable& q = w.quadrupoles;
  if (!caption(out, u"# Quadrupoles", kMeshQuadrupoleCaption)) return false;
  for (uint64_t k = 0; k < q.count; ++k) {
    // Skipping here must match the count in the header; it also guarantees that the indexes cast
    // below are valid rows.
    if (!quadrupole_written(w.electrodes, q, k)) continue;
    out.unsigned_value(static_cast<uint64_t>(q.quadrupole_id.data[k]));
    for (uint64_t r = 0; r < 4; ++r) {
      out.tab();
      electrode_cells(out, w.electrodes, static_cast<uint64_t>(q.electrodes.at(k, r)));
    }
    out.tab();
    if (!out.end_line()) return false;
  }
  return true;
}

// The order of the calls is the order of the tables in the file; the first failure stops the rest.
bool write_text(TextWrite& w, const uint64_t sizes[3], uint64_t quadrupole_count) {
  return header_lines(w, sizes, quadrupole_count) && node_rows(w) && element_rows(w) && electrode_rows(w) &&
         quadrupole_rows(w);
}

// --------------------------------------------------------------- binary form

// Fields in little-endian byte order, gathered into blocks of the file.
class LittleEndianWriter {
 public:
  // If the buffer cannot be allocated, ok_ is false from the start, put does nothing and finish
  // returns false, so callers need no check of their own.
  explicit LittleEndianWriter(TextFile& file) noexcept : file_(file) { ok_ = buffer_.resize(kBufferBytes); }

  void u16(uint16_t v) { put(v, 2); }
  void i16(int16_t v) { put(static_cast<uint16_t>(v), 2); }
  void u32(uint32_t v) { put(v, 4); }
  void f64(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    put(bits, 8);
  }
  void zero_u16(int n) {
    for (int i = 0; i < n; ++i) u16(0);
  }
  void zero_u32(int n) {
    for (int i = 0; i < n; ++i) u32(0);
  }
  void bytes(std::string_view s) {
    for (char c : s) put(static_cast<uint8_t>(c), 1);
  }
  // Must be called once after the last field: there is no flush on destruction, so without it up
  // to 65536 buffered bytes would be lost.
  bool finish() {
    flush();
    return ok_;
  }

 private:
  static constexpr uint64_t kBufferBytes = 65536;

  void put(uint64_t v, int n) {
    if (!ok_) return;
    // A field is never split between blocks: with 65532 bytes used, an 8-byte value first flushes
    // and then starts at 0.
    if (used_ + static_cast<uint64_t>(n) > kBufferBytes) flush();
    // Low byte first by shifting, so the host's byte order plays no part: 0x1234 becomes 34 12.
    for (int i = 0; i < n; ++i) buffer_.data[used_++] = static_cast<uint8_t>(v >> (8 * i));
  }
  void flush() {
    if (ok_ && used_ != 0) ok_ = file_.write_raw(buffer_.data, used_);
    // Reset even after a failed write, because put goes on to store its current field and must
    // stay inside the buffer.
    used_ = 0;
  }

  TextFile& file_;
  ByteArray buffer_;
  uint64_t used_ = 0;
  bool ok_ = true;
};

// Common start of the outer and inner headers. Each caller adds 25 u32 fields, which keeps both
// headers the same length, as the single kMeshHeaderBytes requires.
void container_prefix(LittleEndianWriter& out, const uint16_t (&tag)[3]) {
  for (uint16_t c : tag) out.u16(c);
  out.u16(kMeshContainerVersion);
  out.zero_u16(6);
  for (uint16_t d : kMeshContainerDate) out.u16(d);
  out.zero_u16(30 + 3);
}

struct BinaryLayout {
  // Same order as the blocks in binary_blocks; the positions in the inner header depend on it.
  uint64_t length[5];  // node, element, value, electrode, electrode extra
  // Inner header plus the five blocks, without the outer header.
  uint64_t inner = 0;
};

// Block lengths; false when the inner container does not fit 32-bit positions.
bool binary_layout(const OutputMesh& m, const ElectrodeTable& e, BinaryLayout& l) {
  const uint64_t nn = m.node_count(), ne = m.element_count(), np = e.count;
  // The record sizes must equal what binary_blocks emits per item: 28 bytes for a node, 32 for an
  // element, a value row or an electrode, 14 for the electrode extras.
  l.length[0] = kMeshBlockHeadBytes + kMeshNodeRecordBytes * nn;
  l.length[1] = kMeshBlockHeadBytes + kMeshElementRecordBytes * ne;
  l.length[2] = kMeshValueHeadBytes + kMeshValueRecordBytes * ne;
  l.length[3] = kMeshBlockHeadBytes + kMeshElectrodeRecordBytes * np;
  l.length[4] = kMeshBlockHeadBytes + kMeshElectrodeExtraBytes * np;
  l.inner = kMeshHeaderBytes;
  for (uint64_t b : l.length) l.inner += b;
  // Counts far below 2^32 keep the products above exact.
  return nn < (1u << 27) && ne < (1u << 27) && np < (1u << 27) && kMeshHeaderBytes + l.inner <= UINT32_MAX;
}

void binary_headers(LittleEndianWriter& out, const BinaryLayout& l) {
  container_prefix(out, kMeshOuterTag);
  out.zero_u32(4);
  // Positions count from 1, so the inner container starts one past the length of the outer header.
  out.u32(kMeshHeaderBytes + 1);
  out.u32(static_cast<uint32_t>(l.inner));
  out.zero_u32(19);
  container_prefix(out, kMeshInnerTag);
  // Counted from the start of the inner container, not of the file. Each block begins where the
  // previous one ends; the casts fit because binary_layout has bounded the total.
  uint64_t position = kMeshHeaderBytes + 1;
  for (uint64_t b : l.length) {
    out.u32(static_cast<uint32_t>(position));
    out.u32(static_cast<uint32_t>(b));
    position += b;
  }
  out.zero_u32(15);
}

// 1 when electrode_off_surface holds, otherwise 2, negated for a remote electrode: a remote one of
// code 2 gives -2. An index past the end of the remote list counts as not remote.
int16_t electrode_type_code(const ElectrodeTable& e, uint64_t i) {
  const int16_t code = electrode_off_surface(e, i) ? 1 : 2;
  const bool remote = i < e.remote.count && e.remote.data[i] != 0;
  return remote ? static_cast<int16_t>(-code) : code;
}

// Emits the five blocks, each led by a u32 1 and its record count. Nothing is returned, since a
// failed write is remembered in the writer until finish.
void binary_blocks(LittleEndianWriter& out, const OutputMesh& m, const ElectrodeTable& e, double ip_scale) {
  const uint64_t nn = m.node_count(), ne = m.element_count(), np = e.count;
  out.u32(1);
  out.u32(static_cast<uint32_t>(nn));
  for (uint64_t n = 0; n < nn; ++n) {
    // Nodes are numbered from 1 in file order; the corner numbers of the element block refer to
    // these.
    out.u32(static_cast<uint32_t>(n + 1));
    out.f64(m.node_x.data[n]);
    out.f64(m.node_y.data[n]);
    out.f64(m.node_z.data[n]);
  }
  out.u32(1);
  out.u32(static_cast<uint32_t>(ne));
  for (uint64_t k = 0; k < ne; ++k) {
    for (uint64_t c = 0; c < 8; ++c) out.u32(static_cast<uint32_t>(m.corners[c].data[k] + 1));
  }
  out.u32(1);
  out.u32(static_cast<uint32_t>(ne));
  // Number of value columns. The names that follow and the four values per element below must keep
  // the same order.
  out.u32(4);
  for (std::string_view name : kMeshValueNames) {
    // The stored length includes the terminating zero, so a name of 3 characters is announced as
    // 4.
    out.u32(static_cast<uint32_t>(name.size() + 1));
    out.bytes(name);
    // The explicit length is needed: a view built from the bare literal would be empty and write
    // nothing.
    out.bytes(std::string_view("\0", 1));
  }
  for (uint64_t k = 0; k < ne; ++k) {
    out.f64(resistivity_at(m, k));
    out.f64(value_at(m.conductivity, k));
    out.f64(chargeability_at(m, k, ip_scale));
    out.f64(value_at(m.sensitivity, k));
  }
  out.u32(1);
  out.u32(static_cast<uint32_t>(np));
  for (uint64_t i = 0; i < np; ++i) {
    // Shifted to count from 1, so a cable index of -1 is written as 0.
    out.u32(static_cast<uint32_t>(e.cable_index.data[i] + 1));
    out.u32(static_cast<uint32_t>(e.electrode_id.data[i] + 1));
    out.f64(e.x.data[i]);
    out.f64(e.y.data[i]);
    out.f64(e.z.data[i]);
  }
  out.u32(1);
  out.u32(static_cast<uint32_t>(np));
  // Unlike the blocks before it, this one is stored by column: all type codes, then all
  // elevations, then a zero u32 per electrode.
  for (uint64_t i = 0; i < np; ++i) out.i16(electrode_type_code(e, i));
  for (uint64_t i = 0; i < np; ++i) out.f64(e.terrain_elevation.data[i]);
  out.zero_u32(static_cast<int>(np));
}

}  // namespace

bool write_mesh_file(ProgressNode& progress, const WString& path, const RunSettings& settings, const MeshModel& mesh,
                     const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles, bool foreground_only,
                     int32_t file_format, const WStringArray& words) noexcept {
  // An aborted run returns before the progress is reset, so the abort stays visible to the caller.
  if (progress.aborted.load()) return false;
  reset_progress(progress);
  if (file_format != 0) return fail_with_error(progress, u"Error: File Format not implemented iet");
  const WriteChoice choice = choose_form(words);
  OutputMesh m;
  if (!extract_output_mesh(progress, settings, mesh, extraction_flags(choice, foreground_only), m)) {
    return fail_quietly(progress);
  }
  // Filled and read for the binary form alone. The size check comes before the file is opened, so
  // a mesh too large for 32-bit positions fails without touching the target.
  BinaryLayout layout;
  if (choice.form == MeshForm::binary && !binary_layout(m, electrodes, layout))
    return fail_with_save_error(progress, path);

  TextFile file;
  if (!file.open_replacing(path)) return fail_with_save_error(progress, path);
  bool written = false;
  if (choice.form == MeshForm::binary) {
    LittleEndianWriter out(file);
    binary_headers(out, layout);
    binary_blocks(out, m, electrodes, settings.data_ip_scale);
    // Pushes out the last partial buffer; it has to happen before the commit below.
    written = out.finish();
  } else {
    uint64_t sizes[3];
    header_sizes(mesh, foreground_only, sizes);
    uint64_t quadrupole_count = 0;
    // The count stands in the header, ahead of the rows, so it takes a pass of its own.
    for (uint64_t k = 0; k < quadrupoles.count; ++k) quadrupole_count += quadrupole_written(electrodes, quadrupoles, k);
    ProjectLineWriter out(file);
    TextWrite w{out, choice, m, electrodes, quadrupoles, settings.data_ip_scale};
    written = write_text(w, sizes, quadrupole_count);
    // Skipped quadrupoles give a warning and do not fail the write. The binary form stores no
    // quadrupoles and gives no such warning.
    if (quadrupole_count != quadrupoles.count) {
      report_message(concat_wstring(
          wstring_from_utf16(u"Warning: Quadrupoles with an electrode at infinity not saved: "),
          format_value(static_cast<int64_t>(quadrupoles.count - quadrupole_count), u"", u"I64u")));
    }
  }
  // A buffered write that fails shows only when the file is closed.
  const bool closed = written && file.commit();
  if (!written || !closed) return fail_with_save_error(progress, path);
  return complete_progress(progress);
}
