/*
 * Gives project root panels their shared behaviour: a project path, saving through a file dialog,
 * and a structured point grid shown by a child node. Derived classes supply the grid's size and
 * points through virtual calls, and build_grid copies them into VTK objects. Change stamps tie the
 * parts together: update_view rebuilds the grid when the data's stamp is later than grid_stamp,
 * and a successful save renews the saved stamp.
 */
#include "code/view3d/ui/project_root.h"

#include <new>

#include <wx/busyinfo.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <vtkPoints.h>
#include <vtkStructuredGrid.h>

#include "code/i18n/message_catalog.h"
#include "code/i18n/type_tags.h"
#include "code/view3d/grid_geometry.h"
#include "code/view3d/ui/grid_node.h"
#include "code/view3d/view_node_creators.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/change_stamp.h"
#include "core/path.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/file_choosers.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"

namespace {

constexpr char kDataWildcard[] = "DATA files (*.data)|*.data|All files (*.*)|*.*";

// The standing widgets every project root shows.
constexpr auto kRootPanel = [] {
  using N = dv_GUIPanel_RootTemplate;
  using P = PanelPart<N>;
  return P::panel(
      P::row(P::widget<&N::visible_widget>(), P::centre_button<&N::centre_button>(), P::widget<&N::name_widget>()),
      P::row(P::widget<&N::transform_widget>()),
      // A fresh row, where each kind of project goes on.
      P::gap_rows(1));
}();

}  // namespace

// The result ends in a separator, so a file name can be appended directly: /home/user becomes
// /home/user/, and an empty path becomes /.
WString default_project_folder() {
  WString folder = normalize_path(from_wx_string(wxGetHomeDir()));
  if (folder.is_empty_text() || folder.view().back() != kPathSeparator) {
    folder = concat_wstring(std::move(folder), wstring_from_utf16(u"/"));
  }
  return folder;
}

// Folder /data with old path /home/old/model.data gives /data/model.data. Without the added
// separator the folder and the file name would run together.
WString project_path_in_folder(const WString& folder, const WString& old_path) {
  WString path = normalize_path(folder);
  if (path.is_empty_text() || path.view().back() != kPathSeparator) {
    path = concat_wstring(std::move(path), wstring_from_utf16(u"/"));
  }
  return normalize_path(concat_wstring(std::move(path), name_and_extension(old_path)));
}

dv_GUIPanel_RootTemplate::dv_GUIPanel_RootTemplate(wxWindow* parent_window) : dv_GUIPanel(parent_window) {
  add_type_tag(wstring_from_utf16(tag_dv_GUIPanel_RootCommon));
  project_path = default_project_folder();
  // Counts the grid as current from the start, so rebuild_grid_points waits for a later data
  // stamp; the first build comes from build_pipeline.
  take_change_stamp(grid_stamp);
}

dv_GUIPanel_RootTemplate::~dv_GUIPanel_RootTemplate() = default;

// Replaces both VTK objects on each call, so a pointer taken before a rebuild still refers to the
// old grid.
void dv_GUIPanel_RootTemplate::build_grid() {
  grid_points = vtkSmartPointer<vtkPoints>::New();
  grid = vtkSmartPointer<vtkStructuredGrid>::New();
  ProjectGridSize size;
  get_grid_size(size.ni, size.nj, size.nk);
  uint64_t count = 0;
  bool built = project_grid_point_count(size, count);
  if (built) {
    try {
      grid_points->SetNumberOfPoints(static_cast<vtkIdType>(count));
      // Reading the count back catches an allocation that fell short without throwing; it ends in
      // the same empty grid as bad_alloc.
      built = static_cast<uint64_t>(grid_points->GetNumberOfPoints()) == count;
    } catch (const std::bad_alloc&) {
      built = false;
    }
  }
  if (!built) {
    // A grid the memory cannot hold is shown empty.
    grid_points = vtkSmartPointer<vtkPoints>::New();
    grid->SetDimensions(0, 0, 0);
    grid->SetPoints(grid_points);
    return;
  }
  // m is the slot in the VTK array, while get_grid_point_index gives the project's own numbering.
  // The two may differ, so the point is fetched by one and stored by the other.
  for_each_project_grid_point(size, [this](uint64_t i, uint64_t j, uint64_t k, uint64_t m) {
    double x = 0, y = 0, z = 0;
    get_grid_point(get_grid_point_index(i, j, k), x, y, z);
    grid_points->SetPoint(static_cast<vtkIdType>(m), x, y, z);
  });
  // VTK runs through the first dimension fastest, so the sizes are passed in reverse and k has to
  // be the innermost index of the points. With ni = 2, nj = 3, nk = 4 the dimensions are 4, 3, 2
  // for 24 points.
  grid->SetDimensions(static_cast<int>(size.nk), static_cast<int>(size.nj), static_cast<int>(size.ni));
  grid->SetPoints(grid_points);
}

void dv_GUIPanel_RootTemplate::build_pipeline() { build_grid(); }

void dv_GUIPanel_RootTemplate::rebuild_grid_points() {
  if (grid_stamp >= grid_data_stamp()) return;
  // Taken before the build, so a change stamped while it runs is later than grid_stamp and leads
  // to another rebuild.
  take_change_stamp(grid_stamp);
  build_grid();
}

void dv_GUIPanel_RootTemplate::update_view() {
  rebuild_grid_points();
  centre_button.update_enabled();
}

void dv_GUIPanel_RootTemplate::build_panel() {
  build_declared_panel(*this, kRootPanel);

  // The grid follows the root's visibility and placement; it starts hidden.
  GridSourceData source{visible_widget, transform_widget};
  // A root with a tree of its own is the parent item of the grid node, otherwise the nearest
  // ancestor in a tree is. With neither, an invalid item id is passed.
  BoxGUI* shown = tree != nullptr ? static_cast<BoxGUI*>(this) : find_tree_ancestor();
  grid_node = create_scene_node(GetParent(), find_tree(), find_renderer(), kProjectRootChildTypes[0],
                                shown != nullptr ? shown->tree_item : wxTreeItemId(), &source);
  if (grid_node != nullptr && grid_node->visible_widget != nullptr) grid_node->visible_widget->set_value(false);
}

void dv_GUIPanel_RootTemplate::fill_context_menu(wxMenu& menu) {
  // A newly reserved id keeps the entry from clashing with other menu commands.
  const int id = wxWindow::NewControlId();
  menu.Append(id, to_wx_string(std::u16string_view(tr(msg_save_as))));
  menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { save_data_file(WString()); }, id);
}

void dv_GUIPanel_RootTemplate::choose_output_folder() {
  wxDirDialog dialog(this, to_wx_string(std::u16string_view(tr(msg_choose_the_folder_name))), wxEmptyString);
  DialogService& dialogs = dialog_service(*this);
  if (dialogs.show_modal(dialog) != wxID_OK) return;
  const WString chosen = from_wx_string(dialogs.chosen_folder(dialog));
  if (chosen.is_empty_text()) return;
  // Just the remembered path changes; nothing on disk is touched here. With the default
  // grid_data_stamp, the new change stamp below also makes the next update rebuild the grid.
  project_path = project_path_in_folder(chosen, project_path);
  if (folder_text != nullptr) folder_text->SetValue(to_wx_string(file_folder(project_path)));
  take_change_stamp(change_stamp);
  request_update(true, false);
}

bool dv_GUIPanel_RootTemplate::save_data_file(WString path) {
  wxFileDialog dialog(this, to_wx_string(std::u16string_view(tr(msg_choose_the_data_file_name))), wxEmptyString,
                      wxEmptyString, kDataWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition,
                      wxDefaultSize, "filedlg");
  if (!path.is_empty_text()) dialog.SetPath(to_wx_string(std::move(path)));
  DialogService& dialogs = dialog_service(*this);
  if (dialogs.show_modal(dialog) != wxID_OK) return false;
  const WString chosen = normalize_path(from_wx_string(dialogs.chosen_path(dialog)));
  if (chosen.is_empty_text()) return false;
  // The notice stays on screen until this object goes out of scope, so it covers the whole write.
  wxBusyInfo notice(to_wx_string(std::u16string_view(tr(msg_please_wait_working))));
  if (!save_project_file(copy_wstring(chosen))) return false;
  // Reached after the writer succeeded; a cancelled or failed save leaves the project counted as
  // changed.
  mark_saved();
  return true;
}
