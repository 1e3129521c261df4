#pragma once
// What the file reader fuzz targets share: the input as a file of this
// process, the message log kept off the console, and the checks every
// survey must pass whatever the file said.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/message_log.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"

namespace fuzz_file {

// The bytes as /tmp/fuzz_<name>_<pid><suffix>; the same path on every call.
inline WString write(const char* name, const char* suffix, const uint8_t* data, size_t size) {
  const std::string path = "/tmp/fuzz_" + std::string(name) + "_" + std::to_string(getpid()) + suffix;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return wstring_from_narrow(path.c_str());
}

// Errors and messages go nowhere: the targets look at results, not texts.
inline void quiet_log() {
  message_log().console = std::fopen("/dev/null", "wb");
  set_log_file_path(message_log(), wstring_from_narrow("/dev/null"));
}

// Every column as long as the table says, every electrode column as long
// as the electrode count.
inline void check_electrodes(const ElectrodeTable& e) {
  const uint64_t n = e.count;
  if (e.x.count < n || e.y.count < n || e.z.count < n || e.cable_index.count < n || e.electrode_id.count < n) {
    std::abort();
  }
  for (uint64_t i = 0; i < n; ++i) {
    const int64_t cable = e.cable_index.data[i];
    if (cable < 0 || static_cast<uint64_t>(cable) >= e.cable_names.count) std::abort();
  }
}

// Every quadrupole names electrodes of the table or -1 (at infinity), and
// every column holds a value per quadrupole.
inline void check_quadrupoles(const QuadrupoleTable& q, const ElectrodeTable& e) {
  if (q.electrodes.rows < q.count || (q.count != 0 && q.electrodes.cols != 4)) std::abort();
  visit_quadrupole_columns([&](const auto& column) {
    if (column.count < q.count) std::abort();
    return true;
  }, q);
  for (uint64_t r = 0; r < q.count; ++r) {
    for (uint64_t k = 0; k < 4; ++k) {
      const int64_t at = q.electrodes.at(r, k);
      if (at < -1 || (at >= 0 && static_cast<uint64_t>(at) >= e.count)) std::abort();
    }
  }
}

// Eight electrodes 2 m apart on one cable and five dipole-dipole
// quadrupoles (ids 1 to 5) with these currents in mA and voltages of
// 0.01 V to 0.05 V: the project a read-back or a filter lands in.
inline bool line_survey(ElectrodeTable& e, QuadrupoleTable& q, const double (&currents)[5]) {
  if (!e.cable_names.append(wstring_from_narrow("Line"))) return false;
  for (int64_t i = 0; i < 8; ++i) {
    ElectrodeRow row;
    row.x = 2.0 * static_cast<double>(i);
    row.electrode_id = i;
    if (!add_electrode(e, row)) return false;
  }
  for (int64_t i = 0; i < 5; ++i) {
    QuadrupoleRow row;
    row.id = i + 1;
    row.a = i, row.b = i + 1, row.m = i + 2, row.n = i + 3;
    row.current = currents[i];
    row.voltage = 0.01 * static_cast<double>(i + 1);
    row.ip_voltage = -0.001 * static_cast<double>(i);
    if (!add_quadrupole(q, row)) return false;
  }
  return true;
}

}  // namespace fuzz_file
