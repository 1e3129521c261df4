#pragma once
// The settings sections of the project file writer, and the key lines that
// every section writes from the run settings' key list.
#include <string_view>
#include <type_traits>

#include "ert/model/run_settings.h"
#include "ert/project/project_line_writer.h"
#include "ert/project/project_write_state.h"

// The seven settings sections, mesh settings to saving and plotting.
bool write_settings_sections(ProjectWrite& w) noexcept;

// "#mesh_type= 0-Standard" and the 21 mesh-settings key lines, dim_grid_x to
// adapt_grid_to_electrodes (also written by the sequence file writer).
bool write_mesh_setting_keys(ProjectLineWriter& out, const RunSettings& s) noexcept;

// Writes the key lines of a section of the key list that come from the
// values; layout keys are left to the section's own code.
struct SettingLines {
  ProjectLineWriter& out;
  bool legacy_v1;

  template <KeyWrite W, class T>
  bool line(std::u16string_view key, const Setting<T>& setting) noexcept {
    if constexpr (W == KeyWrite::kLayout || W == KeyWrite::kNever) {
      return true;
    } else if constexpr (W == KeyWrite::kStandardType) {
      out.text(u"#");
      out.text(key);
      out.text(u"= 0-Standard");
      return out.end_line();
    } else {
      if (W == KeyWrite::kLegacyOnly && !legacy_v1) return true;
      if constexpr (W == KeyWrite::kUnlessEmpty) {
        if (setting.count == 0) return true;
      }
      return value_line(key, setting.get());
    }
  }

 private:
  // Counts and iteration limits are written unsigned.
  bool value_line(std::u16string_view key, int64_t v) noexcept { return out.key_unsigned(key, static_cast<uint64_t>(v)); }
  bool value_line(std::u16string_view key, double v) noexcept { return out.key_real(key, v); }
  bool value_line(std::u16string_view key, bool v) noexcept { return out.key_yes_no(key, v); }
  bool value_line(std::u16string_view key, const DoubleArray& v) noexcept { return out.key_reals(key, v); }
  bool value_line(std::u16string_view key, const Int64Array& v) noexcept { return out.key_unsigned_list(key, v); }
};

// Expands to "&& lines.line<...>(key, settings.key)" for one key of a list;
// `lines` and `settings` are the caller's.
#define BRELITH_SETTING_LINE(type, key, rule, write, ...) \
  &&lines.template line<KeyWrite::write>(u## #key, settings.key)
