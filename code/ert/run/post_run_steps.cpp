/*
 * Works on the results of a run once it is over: it alters the calculated data columns, fills
 * percentage difference columns in the mesh and tidies the run folder. For the folder,
 * snapshot_run_folder is called before files are written and files_written_since compares a second
 * snapshot with it. The list it yields has the type that delete_files and remove_run_folder take
 * as the files to keep. The file functions report failure through their results or skip the item,
 * and do not throw.
 */
#include "code/ert/run/post_run_steps.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "core/number_format.h"
#include "core/path.h"
#include "core/random_normal.h"
#include "core/text_builder.h"
#include "core/utf8_text.h"

namespace {

// The pair drawn once for a measurement id and then used for its other rows.
struct NoisyValues {
  double voltage = 0;
  double ip_voltage = 0;
};

}  // namespace

bool add_calculated_noise(QuadrupoleTable& quadrupoles, double rho_percent, double ip_percent,
                          double ip_scale) noexcept {
  const bool rho = std::fabs(rho_percent) > kSmallestNoisePercent;
  const bool ip = std::fabs(ip_percent) > kSmallestNoisePercent;
  if (!rho && !ip) return false;
  QuadrupoleTable& q = quadrupoles;
  // Bounded by the shortest column, so no row reads past one that was not filled.
  const uint64_t n = std::min({q.count, q.calc_voltage.count, q.calc_ip_voltage.count, q.quadrupole_id.count});
  // Keyed by measurement id: if rows 3 and 8 share an id, row 8 takes the values drawn at row 3,
  // and the two stay consistent.
  std::unordered_map<int64_t, NoisyValues> drawn;
  for (uint64_t i = 0; i < n; ++i) {
    auto found = drawn.find(q.quadrupole_id.data[i]);
    if (found == drawn.end()) {
      // The first row of a measurement draws for all of its rows.
      const double calc_v = q.calc_voltage.data[i], calc_ip = q.calc_ip_voltage.data[i];
      double v = calc_v;
      // The ratio is formed from the values before noise. With ip_scale 1000, voltage 0.5 and IP
      // voltage -0.01 it is -(1000 * -0.01 / 0.5) = 20.
      const double c = (is_set_value(calc_v) && is_set_value(calc_ip)) ? -(ip_scale * calc_ip / calc_v) : 0.0;
      // The noise grows with the value: 2 percent of 0.5 passes 0.01. A value of -1 is unset and
      // gets none.
      if (rho && v != -1.0) v += gaussian_random(0.0, rho_percent / 100.0 * v);
      double new_ip = calc_ip;
      if (ip && calc_ip != -1.0) {
        const double c2 = c + gaussian_random(0.0, ip_percent / 100.0 * c);
        // Undoes the ratio with the voltage that already has its noise, so v must be drawn first.
        // A ratio of 21 after noise and a voltage of 0.5 give -(21 * 0.5 / 1000) = -0.0105.
        new_ip = (!is_set_value(v) || !is_set_value(c2)) ? 0.0 : -(c2 * v / ip_scale);
      }
      found = drawn.emplace(q.quadrupole_id.data[i], NoisyValues{v, new_ip}).first;
    }
    // Checked per row: a row at -1 stays unset even if its measurement has a drawn value. The
    // column of a noise that is off is not written.
    if (rho && q.calc_voltage.data[i] != -1.0) q.calc_voltage.data[i] = found->second.voltage;
    if (ip && q.calc_ip_voltage.data[i] != -1.0) q.calc_ip_voltage.data[i] = found->second.ip_voltage;
  }
  return true;
}

void make_calculated_data_real(QuadrupoleTable& quadrupoles) noexcept {
  QuadrupoleTable& q = quadrupoles;
  const auto take = [](DoubleArray& measured, DoubleArray& calculated) {
    // The copy has to come before the fill, or the measured column would receive zeros.
    measured.assign(calculated);
    calculated.fill(0.0);
  };
  take(q.voltage, q.calc_voltage);
  take(q.std_voltage, q.calc_voltage_weight);
  take(q.ip_voltage, q.calc_ip_voltage);
  take(q.std_ip_voltage, q.calc_ip_weight);
}

void delete_run_mesh(MeshModel& mesh, RunSettings& settings) noexcept {
  mesh.clear();
  settings.res_anomaly.release();
  settings.ip_anomaly.release();
}

ModelList default_model_list() noexcept {
  // The order is fixed: model_values picks its computation by the position 0 to 4, and
  // entity_named starts its search at 5. Entity -1 marks an entry computed from the mesh rather
  // than read from an entity column.
  static constexpr std::u16string_view kNames[] = {u"Resistivity Model", u"Conductivity Model", u"IP Model",
                                                    u"Sensitivity Model", u"Metal Factor Model"};
  ModelList list;
  if (!list.resize(5)) return ModelList();
  for (int i = 0; i < 5; ++i) list.data[i] = ModelListEntry{wstring_from_utf16(kNames[i]), -1};
  return list;
}

namespace {

// The current values of a list entry, one per element.
DoubleArray model_values(const MeshModel& mesh, const ModelList& models, uint64_t e, double ip_scale) noexcept {
  DoubleArray f;
  const DoubleArray& sigma = mesh.conductivity;
  // An entry with an entity reads that column of entity_values, whatever its position in the list.
  // A column out of range gives an empty array.
  if (models.data[e].entity >= 0) {
    const uint64_t col = static_cast<uint64_t>(models.data[e].entity);
    if (col < mesh.entity_values.cols && f.resize(mesh.entity_values.rows)) {
      for (uint64_t r = 0; r < f.count; ++r) f.data[r] = mesh.entity_values.at(r, col);
    }
    return f;
  }
  switch (e) {
    case 0:
    case 1:
      if (!f.resize(sigma.count)) return f;
      for (uint64_t i = 0; i < f.count; ++i) {
        // Zero conductivity gives resistivity 0 instead of a division by zero. For entry 1 the
        // clamp holds the result within 1e-8 to 1e8: a conductivity of 1e-12 has resistivity 1e12,
        // is clamped to 1e8 and comes out as 1e-8.
        const double rho = sigma.data[i] != 0.0 ? 1.0 / sigma.data[i] : 0.0;
        f.data[i] = e == 0 ? rho : 1.0 / std::clamp(rho, 1e-8, 1e8);
      }
      return f;
    case 2:
      if (!f.resize(mesh.chargeability.count)) return f;
      for (uint64_t i = 0; i < f.count; ++i) f.data[i] = mesh.chargeability.data[i] * ip_scale;
      return f;
    case 3: f.assign(mesh.sensitivity); return f;
    case 4: return model_element_values(mesh);
    default: return f;
  }
}

// Entity names keep a model's blanks as '_' (they are file tokens), so the
// pair of "Resistivity Model" is "Resistivity_Model_REF": both sides are
// compared with their blanks written '_'.
bool entity_named(const ModelList& models, uint64_t skip, const WString& base, std::u16string_view suffix,
                  int64_t& entity) noexcept {
  const WString wanted = concat_wstring(underscore_blanks(copy_wstring(base)), wstring_from_utf16(suffix));
  bool found = false;
  for (uint64_t j = 5; j < models.count; ++j) {
    if (j == skip) continue;
    if (underscore_blanks(copy_wstring(models.data[j].name)).equals(wanted)) {
      // The search goes on after a match, so of several entries with the same name the last one
      // counts.
      entity = models.data[j].entity;
      found = true;
    }
  }
  return found;
}

}  // namespace

uint64_t apply_difference_models(MeshModel& mesh, const ModelList& models, double ip_scale) noexcept {
  uint64_t written = 0;
  Matrix& ev = mesh.entity_values;
  for (uint64_t e = 0; e < models.count; ++e) {
    int64_t ref = -1, var = -1;
    // An entry takes part only if it has both partners, the reference to compare with and the
    // column that receives the difference.
    if (!entity_named(models, e, models.data[e].name, u"_REF", ref)) continue;
    if (!entity_named(models, e, models.data[e].name, u"_VAR", var)) continue;
    if (ref < 0 || var < 0 || static_cast<uint64_t>(ref) >= ev.cols || static_cast<uint64_t>(var) >= ev.cols) continue;
    // f holds its own copy of the values, so writing into entity_values below does not change it.
    const DoubleArray f = model_values(mesh, models, e, ip_scale);
    for (uint64_t r = 0; r < ev.rows; ++r) {
      const double g = ev.at(r, static_cast<uint64_t>(ref));
      double d = 0.0;
      // In percent of the reference: 120 against 100 gives 20, and 80 gives -20. A zero reference,
      // or a row past the model's values, gives 0.
      if (r < f.count && g != 0.0) d = (f.data[r] - g) / g * 100.0;
      ev.at(r, static_cast<uint64_t>(var)) = d;
    }
    ++written;
  }
  return written;
}

WString make_chart_file_name(const WString& folder, bool voltage_mode, int kind, double iteration,
                             double trial) noexcept {
  TextBuilder b;
  // No separator is added, so folder has to end with one.
  b.add(folder.view());
  b.add(voltage_mode ? u"RES " : u"IP ");
  // Kinds other than 0 and 1 add no word, so the name goes straight on to "Iter ";
  // iteration_cleanup_files asks for kind 2 to get these names.
  if (kind == 0) b.add(u"Histogram ");
  if (kind == 1) b.add(u"ScatterPlot ");
  b.add(u"Iter ");
  b.add(format_double(iteration).view());
  b.add(u" Trial ");
  b.add(format_double(trial).view());
  b.add(u".png");
  return b.finish();
}

namespace {

std::filesystem::path os_path(const WString& path) {
  CharArray utf8;
  // An empty path stands for a name that could not be converted; callers that walk a folder test
  // for it.
  if (!path_to_utf8(path, utf8) || utf8.count == 0) return {};
  return std::filesystem::path(std::string(utf8.data));
}

bool matches(const std::string& name, const std::string& prefix, const std::string& suffix) {
  // The length test keeps prefix and suffix from sharing characters: "Input_.data" is the shortest
  // match for that pair.
  return name.size() >= prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

WStringArray iteration_cleanup_files(const WString& folder, uint64_t iterations, uint64_t trials) noexcept {
  WStringArray files;
  try {
    std::error_code ec;
    std::vector<std::string> names;
    // With ec, a folder that cannot be opened gives an empty loop rather than an exception.
    for (const auto& entry : std::filesystem::directory_iterator(os_path(folder), ec)) {
      if (entry.is_regular_file(ec)) names.push_back(entry.path().filename().string());
    }
    // The directory order is unspecified; sorting makes the list repeatable within each pattern.
    std::sort(names.begin(), names.end());
    const std::pair<const char*, const char*> kPatterns[] = {
        {"Input_", ".data"}, {"Input_", ".vwer"}, {"Progress.txt", ""}, {"Script.txt", ""}};
    for (const auto& [prefix, suffix] : kPatterns) {
      for (const std::string& name : names) {
        // An empty suffix asks for the exact name, so "Progress.txt.bak" is not taken.
        const bool exact = suffix[0] == '\0';
        if (exact ? name == prefix : matches(name, prefix, suffix)) {
          WString path = concat_wstring(copy_wstring(folder), wstring_from_utf8(name));
          files.push_back_copy(std::move(path));
        }
      }
    }
  } catch (...) {
    // A folder that cannot be listed gives only the chart images.
  }
  for (bool voltage : {true, false}) {
    // Holds the latest image found, which is listed only when a later one turns up. If iteration 1
    // has trials 1 and 2 and iteration 2 has trial 1, the first two are listed and the last stays.
    // Starting afresh per mode keeps one RES and one IP image.
    WString previous;
    for (uint64_t it = 1; it <= iterations; ++it) {
      for (uint64_t tr = 1; tr <= trials; ++tr) {
        WString name = make_chart_file_name(folder, voltage, 2, static_cast<double>(it), static_cast<double>(tr));
        if (!path_exists(name)) continue;
        if (!previous.is_empty_text()) files.push_back_copy(std::move(previous));
        previous = std::move(name);
      }
    }
  }
  return files;
}

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> os_paths(const FileBytePaths& paths) { return std::vector<fs::path>(paths.begin(), paths.end()); }

// Compared as files, not as texts: "a//b", "a/./b" or a link name the same
// file as "a/b".
bool is_kept(const fs::path& path, const std::vector<fs::path>& kept) {
  // A pair that cannot be compared, for instance because one of the files is gone, counts as
  // different.
  std::error_code ec;
  for (const fs::path& k : kept)
    if (fs::equivalent(path, k, ec)) return true;
  return false;
}

// Empties dir of everything but the kept files, then removes it when
// nothing stayed; false when something that should go stays.
bool prune_folder(const fs::path& dir, const std::vector<fs::path>& kept) {
  std::error_code ec;
  bool removed_all = true;
  // The entries are collected before anything is removed, so the folder does not change while it
  // is being read.
  std::vector<fs::directory_entry> entries;
  for (const auto& entry : fs::directory_iterator(dir, ec)) entries.push_back(entry);
  if (ec) return false;
  for (const fs::directory_entry& entry : entries) {
    // A link to a folder is removed as a link and not entered, which leaves its target's contents
    // alone.
    if (entry.is_directory(ec) && !entry.is_symlink(ec)) {
      // The call stands left of && so that it runs even after an earlier failure; the removal
      // below does the same.
      removed_all = prune_folder(entry.path(), kept) && removed_all;
    } else if (!is_kept(entry.path(), kept)) {
      removed_all = fs::remove(entry.path(), ec) && removed_all;
    }
  }
  // A kept file leaves the folder in place without counting as a failure, so true does not mean
  // that the folder is gone.
  if (fs::is_empty(dir, ec) && !ec) fs::remove(dir, ec);
  return removed_all && !ec;
}

bool stamp_of(const fs::path& path, RunFolderSnapshot::Stamp& stamp) {
  struct stat st {};
  // lstat stamps a link itself, not its target. Device and inode reveal a file that was replaced
  // by another of the same size and time.
  if (::lstat(path.c_str(), &st) != 0) return false;
  stamp.device = static_cast<uint64_t>(st.st_dev);
  stamp.inode = static_cast<uint64_t>(st.st_ino);
  stamp.size = static_cast<uint64_t>(st.st_size);
  stamp.seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
  stamp.nanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
  return true;
}

}  // namespace

RunFolderSnapshot snapshot_run_folder(const WString& folder) noexcept {
  RunFolderSnapshot snapshot;
  try {
    const fs::path root = os_path(folder);
    std::error_code ec;
    auto it = fs::recursive_directory_iterator(root, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      // Folders have no stamp of their own; their files are recorded as the walk goes down. Links
      // to folders are stamped like files, as the walk does not follow them.
      if (it->is_directory(ec) && !it->is_symlink(ec)) continue;
      RunFolderSnapshot::Stamp stamp;
      if (stamp_of(it->path(), stamp)) {
        // The key is the path as built from folder, so two snapshots match only if folder was
        // written the same way for both.
        snapshot.files[it->path().string()] = stamp;
      } else {
        snapshot.complete = false;
      }
    }
    // A walk cut short by an error keeps what it found but is marked incomplete.
    if (ec || root.empty()) snapshot.complete = false;
  } catch (...) {
    snapshot.complete = false;
  }
  return snapshot;
}

bool files_written_since(const WString& folder, const RunFolderSnapshot& before, FileBytePaths& written) noexcept {
  written.clear();
  try {
    const RunFolderSnapshot now = snapshot_run_folder(folder);
    for (const auto& [name, stamp] : now.files) {
      const auto was = before.files.find(name);
      // New or changed files are reported; files deleted since the first snapshot are not.
      if (was == before.files.end() || !(was->second == stamp)) {
        written.push_back(name);
      }
    }
    // Speaks for the second snapshot only. A file the first one missed shows up as written, so
    // before.complete is for the caller to check.
    return now.complete;
  } catch (...) {
    return false;
  }
}

void delete_files(const WStringArray& files, const FileBytePaths& kept) noexcept {
  try {
    const std::vector<fs::path> keep = os_paths(kept);
    for (uint64_t i = 0; i < files.count; ++i) {
      if (!is_kept(os_path(files.data[i]), keep)) remove_file(files.data[i]);
    }
  } catch (...) {
    // What could not be looked at stays.
  }
}

bool remove_run_folder(const WString& folder, const FileBytePaths& kept) noexcept {
  try {
    const fs::path path = os_path(folder);
    // Stops at a folder name that could not be converted, before anything is removed.
    if (path.empty()) return false;
    return prune_folder(path, os_paths(kept));
  } catch (...) {
    return false;
  }
}
