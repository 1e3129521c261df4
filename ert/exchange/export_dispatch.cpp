// Choosing the writer of an export request.
#include "ert/exchange/export_dispatch.h"

#include <string_view>

#include "core/path.h"
#include "core/report.h"

namespace {

// Each value stands for one case of the switch in export_entity; the table below is what ties it
// to a pair of words.
enum class Writer { electrodes_xyz, electre, topography_xyz, model_xyz, model_evs, model_gslib, model_vwer };

struct ExportKind {
  std::u16string_view entity;
  std::u16string_view method;
  Writer writer;
};

// The search takes the first row that matches, so a pair should stand here once. The words must be
// written in capitals, since the request's words are upper-cased before the comparison.
constexpr ExportKind kExportKinds[] = {
    {u"ELECTRODES", u"XYZ", Writer::electrodes_xyz}, {u"QUADRUPOLES", u"ELECTRE", Writer::electre},
    {u"TOPOGRAPHY", u"XYZ", Writer::topography_xyz}, {u"MODEL", u"XYZ", Writer::model_xyz},
    {u"MODEL", u"EVS", Writer::model_evs},           {u"MODEL", u"GSLIB", Writer::model_gslib},
    {u"MODEL", u"VWER", Writer::model_vwer},
};

// Works on a copy because the request is const and must keep its own spelling.
WString upper_copy(const WString& text) noexcept {
  WString out = copy_wstring(text);
  out.to_upper_ascii();
  return out;
}

}  // namespace

bool export_entity(ProgressNode& progress, const ExportRequest& request, const RunSettings& settings,
                   const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles, const SurfaceSet& surfaces,
                   const MeshModel& mesh) noexcept {
  const WString entity = upper_copy(request.ExportEntity);
  const WString method = upper_copy(request.ExportMethod);
  for (const ExportKind& kind : kExportKinds) {
    if (entity.view() != kind.entity || method.view() != kind.method) continue;
    // Only the entity and method are upper-cased; the options go on as typed, and each writer
    // interprets them itself.
    const WString path = normalize_path(request.OutputFilePath);
    const WString& options = request.ExportParams;
    switch (kind.writer) {
      case Writer::electrodes_xyz:
        return export_5col(progress, path, options, electrodes);
      case Writer::electre:
        return export_tables(progress, path, options, electrodes, quadrupoles);
      case Writer::topography_xyz:
        return export_topography(progress, path, options, surfaces);
      case Writer::model_xyz:
        // The two flags are gslib_header and then field_file; both are bool, so swapping them
        // would still compile.
        return export_model_field(progress, path, options, false, false, settings, mesh);
      case Writer::model_evs:
        return export_model_field(progress, path, options, false, true, settings, mesh);
      case Writer::model_gslib:
        return export_model_field(progress, path, options, true, false, settings, mesh);
      case Writer::model_vwer:
        return export_mesh_view(progress, path, options, settings, mesh, electrodes, quadrupoles);
    }
  }
  // Reached when no row matches, for instance with an empty entity or method, before a path is
  // normalised or a writer called.
  return fail_with_error(progress, u"Error: Unknown export type");
}
