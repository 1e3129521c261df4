/*
 * Makes the Home node's decisions as plain functions that share no changeable state and can be
 * called in any order. Default settings take the longest path: load_default_ert_data reads a file
 * into a data set of its own, and overlay_default_settings copies the result over the caller's
 * settings and resets the layout keys. time_lapse_pending looks up pairs of mesh columns by name
 * and scans the values of the second. The rest checks start-up arguments, composes texts and finds
 * a place for a tool window.
 */
#include "code/home/home_logic.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "code/i18n/untranslated_texts.h"
#include "core/ascii_text.h"
#include "core/path.h"
#include "core/progress_node.h"
#include "ert/model/run_settings_ops.h"
#include "ert/project/project_loading.h"
#include "code/ert/ert_dataset.h"

namespace {

std::u16string ascii16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Class values are copied with assign, which can fail; plain values cannot. assign stands left of
// &&, so it still runs after an earlier failure and ok only gathers the result.
template <class T>
void reset_to_default(Setting<T>& target, const Setting<T>& fresh, bool& ok) noexcept {
  if constexpr (std::is_class_v<T>) {
    ok = target.assign(fresh) && ok;
  } else {
    target.value = fresh.value;
  }
  target.set = true;
}

// First occurrence of name among the mesh's extra columns; -1 when absent.
int64_t extra_column(const MeshModel& mesh, std::u16string_view name) noexcept {
  for (uint64_t c = 0; c < mesh.entity_names.count; ++c) {
    if (mesh.entity_names.data[c].view() == name) return static_cast<int64_t>(c);
  }
  return -1;
}

// All values 0, or all -1 (an empty column counts as both).
bool holds_no_result(const MeshModel& mesh, int64_t column) noexcept {
  const Matrix& values = mesh.entity_values;
  // The name list and the value matrix are separate, so a named column may lie beyond the matrix;
  // it then counts as holding no result.
  if (column < 0 || static_cast<uint64_t>(column) >= values.column_count()) return true;
  // The two flags are kept apart on purpose: a column of 0, 0, 0 or of -1, -1 has no result, while
  // a mix such as 0, -1 clears both flags and counts as a result.
  bool all_zero = true, all_unset = true;
  for (uint64_t r = 0; r < values.row_count(); ++r) {
    const double v = values.at(r, static_cast<uint64_t>(column));
    all_zero = all_zero && v == 0;
    all_unset = all_unset && v == -1;
  }
  return all_zero || all_unset;
}

bool pending(const MeshModel& mesh, std::u16string_view ref, std::u16string_view var) noexcept {
  const int64_t r = extra_column(mesh, ref);
  const int64_t v = extra_column(mesh, var);
  return r >= 0 && v >= 0 && holds_no_result(mesh, v);
}

}  // namespace

bool command_line_data_file(const WStringArray& arguments, WString& path) noexcept {
  if (arguments.count != 2) return false;
  std::u16string word(trimmed(arguments.data[0].view()));
  for (char16_t& c : word) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  if (word != kCommandLineWord) return false;
  // path is written on success alone; after false the caller's value is unchanged.
  path = normalize_path(arguments.data[1]);
  return true;
}

std::u16string about_platform_line(unsigned pointer_bits) {
  return ascii16("Tormeda (" + std::to_string(pointer_bits) + "bit, running on Linux" +
                 std::to_string(pointer_bits) + ")");
}

std::u16string about_toolkit_line(unsigned major, unsigned minor, unsigned release) {
  return ascii16("Special thanks to wxWidgets " + std::to_string(major) + "." + std::to_string(minor) + "." +
                 std::to_string(release));
}

std::u16string about_vtk_line(unsigned major, unsigned minor, unsigned build) {
  return ascii16("Special thanks to VTK " + std::to_string(major) + "." + std::to_string(minor) + "." +
                 std::to_string(build));
}

bool data_chooser_filter(int mode, std::u16string& filter) {
  // The position in the table is the mode, so the order must stay. Each text alternates a label
  // and its patterns, separated by '|', as wxFileDialog expects.
  static constexpr const char16_t* kFilters[4] = {
      u"DATA files (*.data;*.wDat;*.txt)|*.data;*.wDat;*.txt|Viewer files (*.vwer)|*.vwer|"
      u"Iris Bin files (*.bin;*.binx;*.rpp)|*.bin;*.binx;*.rpp|All files (*.*)|*.*",
      u"DATA files (*.data;*.txt)|*.data;*.txt",
      u"DATA files (*.wDat)|*.wDat",
      u"Iris Bin files (*.bin;*.binx;*.rpp)|*.bin;*.binx;*.rpp",
  };
  if (mode < 0 || mode > 3) return false;
  filter = kFilters[mode];
  return true;
}

bool overlay_default_settings(RunSettings& target, const RunSettings& from_file) noexcept {
  // The full copy has to come first; done after the resets it would bring the file's layout keys
  // back.
  bool ok = copy_run_settings(target, from_file);
  RunSettings fresh;
// The key lists expand this macro once per key, so a key added to one of the three lists is reset
// without a change here.
#define BRELITH_RESET_FORMAT_KEY(type, key, ...) reset_to_default(target.key, fresh.key, ok);
  BRELITH_ELECTRODE_LAYOUT_KEYS(BRELITH_RESET_FORMAT_KEY)
  BRELITH_DATA_LAYOUT_KEYS(BRELITH_RESET_FORMAT_KEY)
  BRELITH_SURFACE_LAYOUT_KEYS(BRELITH_RESET_FORMAT_KEY)
#undef BRELITH_RESET_FORMAT_KEY
  return ok;
}

void load_default_ert_data(RunSettings& settings, const WString& program_folder) noexcept {
  const WString path =
      normalize_path(concat_wstring(copy_wstring(program_folder), wstring_from_utf16(kDefaultErtFileName)));
  if (!path_exists(path)) return;
  // Reading into a separate data set keeps a half-read file out of the caller's settings when the
  // reader gives up.
  ErtDataset read;
  ProgressNode progress;
  if (!read_configuration(progress, path, read.settings, read.electrodes, read.quadrupoles, read.topography,
                          read.mesh, read.sequence, read.extra_columns)) {
    return;
  }
  overlay_default_settings(settings, read.settings);
}

TimeLapsePending time_lapse_pending(const MeshModel& mesh) noexcept {
  TimeLapsePending out;
  out.resistivity = pending(mesh, column_4d_res_ref, column_4d_res_var);
  out.ip = pending(mesh, column_4d_ip_ref, column_4d_ip_var);
  return out;
}

ScreenRect place_action_tool(ScreenRect screen, ScreenRect main, int tool_width, int tool_height) noexcept {
  const int w = std::max(0, std::min(tool_width, screen.width));
  const int h = std::max(0, std::min(tool_height, screen.height));
  // The order of the sides is the order of preference, and the first rectangle wholly inside the
  // screen wins.
  for (Side side : {Side::kBelow, Side::kRight, Side::kAbove, Side::kLeft}) {
    const ScreenRect t = beside(main, side, w, h, screen);
    if (lies_inside(t, screen)) return t;
  }
  // No side has room, so the tool may cover the main window. With a screen bottom of 1080 and a
  // height of 300 it starts at y = 780.
  return {clamp_into(main.x, w, screen.x, screen.right()), screen.bottom() - h, w, h};
}
