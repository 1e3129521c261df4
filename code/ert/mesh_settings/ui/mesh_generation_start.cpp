/*
 * Runs one mesh generation, optionally on settings that are refined for that run alone. Points
 * read from a text file the user picks change the project's run settings in place, generate_mesh
 * works from the project, and the saved zones are then written back. Answering no, cancelling the
 * file dialog or failing to read the file skips the refinement, but the mesh is still generated.
 */
#include "code/ert/mesh_settings/ui/mesh_generation_start.h"

#include <wx/filedlg.h>

#include "code/ert/data_checks/ui/run_checks.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/mesh_settings/mesh_intensification.h"
#include "code/i18n/catalogue_text.h"
#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/number_format.h"
#include "core/text_file.h"
#include "generated/i18n/catalog/file_choosers.h"
#include "generated/i18n/catalog/seismic_panels_and_pre_run_prompts.h"

unsigned long long run_mesh_generation_step(wxWindow* parent, dv_GUIPanel_ErtRoot* root) {
  if (root == nullptr) return 0;
  RunSettings& settings = root->data.settings;
  KeptMeshZones kept;
  bool intensified = false;
  unsigned long long refused = 0;
  DialogService& dialogs = dialog_service(*root);
  if (show_message_box(dialogs, catalogue_text(msg_mesh_intensification), wstring_from_utf16(u"Message"),
                       wxYES_NO | wxCENTRE) == wxYES) {
    wxFileDialog dialog(parent, to_wx_string(catalogue_text(msg_choose_the_topography_file_name)), wxEmptyString,
                        wxEmptyString, wxT("Text files (*.txt)|*.txt|All files (*.*)|*.*"),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    WStringArray lines;
    if (dialogs.show_modal(dialog) == wxID_OK &&
        read_text_file_lines(lines, from_wx_string(dialogs.chosen_path(dialog)))) {
      const IntensificationPoints points = refinement_points_from_lines(lines, root->data.electrodes);
      // Taken before the zones are saved, so the count is returned even when no refinement
      // follows.
      refused = points.refused_lines;
      // The mesh is generated from the other lines; the user learns how many did not count.
      if (refused > 0) {
        show_message_box(
            dialogs,
            concat_wstring(catalogue_text(msg_refinement_lines_refused), format_double(static_cast<double>(refused))),
            wstring_from_utf16(u"Message"), wxOK | wxCENTRE);
      }
      // The zones must be saved before intensify_mesh_settings changes them. If saving fails, the
      // settings stay untouched and the mesh is generated without the points.
      if (keep_mesh_zones(settings, kept)) {
        intensify_mesh_settings(settings, points.points);
        intensified = true;
      }
    }
  }
  generate_mesh(root);
  // Only after generate_mesh has returned, and only if the settings were changed: otherwise kept
  // has nothing to put back.
  if (intensified) restore_mesh_zones(settings, kept);
  return refused;
}
