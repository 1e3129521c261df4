// Seismic projects that list seismograms: projects are fuzzed beside a
// SEG-2 file, a text table and a subfolder, so the seismogram loading runs;
// a loaded project names only files inside its folder and holds one trace
// matrix per name.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "code/seismic/engine/project_file_reader.h"
#include "code/seismic/engine/seg2_file.h"
#include "core/stored_file_name.h"
#include "core/text_file.h"
#include "tests/fuzz/seismic_fuzz.h"

namespace {

void write_seismograms_beside(const std::string& project) {
  const std::string folder = project.substr(0, project.rfind('/') + 1);
  Matrix traces;
  if (traces.resize(4, 8)) traces.fill(1.5);
  DoubleArray offsets;
  if (offsets.resize(4)) offsets.fill(1.0);
  write_seg2(wstring_from_narrow((folder + "a.sg2").c_str()), traces, offsets, 0.0005);
  write_text_file(wstring_from_narrow("1 2 3 4\n5 6 7 8\n"), wstring_from_narrow((folder + "b.txt").c_str()));
  mkdir((folder + "sub").c_str(), 0700);
  write_text_file(wstring_from_narrow("1 2\n3 4\n"), wstring_from_narrow((folder + "sub/c.txt").c_str()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = seismic_fuzz::write_input("project.data", data, size);
  if (path.empty()) return 0;
  static const bool written = (write_seismograms_beside(path), true);
  (void)written;
  SeismicProject p;
  ProgressNode node;
  if (!load_seismic_project(node, wstring_from_narrow(path.c_str()), p.settings, p.sources, p.receivers, p.seismograms,
                            p.arrival_times, p.surfaces, p.grid)) {
    return 0;
  }
  const SeismogramList& s = p.seismograms;
  if (s.names.count != 0 && (s.traces.count != s.names.count || s.sampling.count != s.names.count)) std::abort();
  for (uint64_t i = 0; i < s.names.count; ++i) {
    if (!is_path_inside_folder(s.names.data[i])) std::abort();
  }
  return 0;
}
