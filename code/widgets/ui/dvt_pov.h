#pragma once
// dvt_Pov: the favourite points of view of a 3D view. "Save Current POV"
// stores the active camera under a name asked for (a name already used is
// refused, an empty one stores nothing), the list picks a view that "Apply"
// restores and "Delete POV" removes after a Yes, and a 3 x 3 camera table
// shows position ("POV"), focal point ("FP") and view-up ("N") to 4
// decimals; editing a cell moves the camera (cells that are not finite
// numbers are refused). Works on the active camera of the owner node's
// renderer. The views are saved under the owner's key (favourite_views.h).
#include <wx/grid.h>

#include "code/wxvtkpanel/nodes/ui/dv_tool.h"
#include "code/widgets/ui/dvt_choice.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/widgets/ui/dvt_static.h"
#include "code/widgets/favourite_views.h"

class vtkCamera;

class dvt_Pov : public dv_Tool {
 public:
  dvt_Pov();

  void build_controls() override;
  bool save_value(WString key, JsonValue& record) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;

  void save_current_view();
  void apply_view();
  void delete_view();
  // Brings the table to 3 x 3 (built on the first call) and, when asked,
  // shows the camera in it.
  void fill_custom_grid(bool from_camera);
  void apply_custom_view();

  // The owner's renderer's active camera, or null.
  vtkCamera* active_camera() const;

  FavouriteViews views;
  dvt_Group favourites;
  dvt_Button save_button;
  dvt_Combo view_list;
  dvt_Button apply_button;
  dvt_Button delete_button;
  dvt_Group custom;
  wxGrid* camera_table = nullptr;
  dvt_Button get_button;

 private:
  void refill_list(uint64_t selected);
  void render_camera();
  void on_save(wxCommandEvent&) { save_current_view(); }
  void on_apply(wxCommandEvent&) { apply_view(); }
  void on_delete(wxCommandEvent&) { delete_view(); }
  void on_get(wxCommandEvent&) { fill_custom_grid(true); }
  void on_cell(wxGridEvent& event);
};
