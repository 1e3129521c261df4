// MODEL with VWER: the mesh file writer with the extent chosen by the
// option words.
#include "core/number_parse.h"
#include "ert/exchange/export_dispatch.h"
#include "ert/mesh/mesh_file_writer.h"
#include "ert/mesh/mesh_view_options.h"

// Both results are reset first, so a false return leaves words empty and nothing of an earlier
// call survives. The options "fore abc FULL" give foreground_only false and words holding just
// "abc".
bool mesh_view_options(const WString& options, bool& foreground_only, WStringArray& words) noexcept {
  foreground_only = false;
  words.release();
  WStringArray all;
  if (!split_whitespace(copy_wstring(options), all)) return false;
  for (uint64_t w = 0; w < all.count; ++w) {
    // The upper-case copy serves the comparison only; the word handed on keeps its case.
    WString upper = copy_wstring(all.data[w]);
    upper.to_upper_ascii();
    if (upper.view() == u"FULL") {
      foreground_only = false;
    } else if (upper.view() == u"FORE") {
      foreground_only = true;
    } else if (!words.append(copy_wstring(all.data[w]))) {
      words.release();
      return false;
    }
  }
  return true;
}

bool export_mesh_view(ProgressNode& progress, const WString& path, const WString& options,
                      const RunSettings& settings, const MeshModel& mesh, const ElectrodeTable& electrodes,
                      const QuadrupoleTable& quadrupoles) noexcept {
  bool foreground_only = false;
  WStringArray words;
  // A failed split ends the export before the writer is called.
  if (!mesh_view_options(options, foreground_only, words)) return false;
  // Format 0: the VWER mesh file.
  return write_mesh_file(progress, path, settings, mesh, electrodes, quadrupoles, foreground_only, 0, words);
}
