#pragma once
// The colour-map editor: a modal dialog on the control points of one map.
// Points are picked and dragged on a 512 x 50 picture, recoloured, inserted
// and deleted; the map is saved in the colour-map folder under its name
// ("Save", "Apply") or a new one ("Save As..."), or exported and imported
// anywhere. Opened by the chooser's "Edit"; ends with OK only after a
// successful write, and saved_name then names the map written.
#include <wx/clrpicker.h>
#include <wx/dialog.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "code/widgets/colour_map_file.h"
#include "core/matrix.h"
#include "core/wstring.h"

class DialogService;
class dv_Tool;

class wxColorBarEditor : public wxDialog {
 public:
  // Takes over name and points (rows of position, red, green, blue); writes
  // to the colour-map folder and list of services; its questions, choosers
  // and reports go through the services' dialog service.
  wxColorBarEditor(wxWindow* parent, ProgramServices& services, dv_Tool* owner, WString name, Int64Matrix points);
  ~wxColorBarEditor() override;

  // The steps behind the controls (also called by tests).
  void pick_at(int x);
  void drag_to(int x);
  void end_drag(int x);
  void set_current(uint64_t k);
  void insert_point();
  void delete_point();
  void set_current_position(int64_t position);
  void set_current_colour(const wxColour& colour);
  void redraw();
  void save();
  void save_as();
  void apply();
  void export_map();
  void import_map();
  uint64_t current() const;

  ProgramServices& services;
  dv_Tool* owner = nullptr;  // not owned
  bool dragging = false;
  wxStaticBitmap* picture = nullptr;
  wxSpinButton* spin = nullptr;
  wxStaticText* index_text = nullptr;
  wxSlider* slider = nullptr;
  wxColourPickerCtrl* picker = nullptr;
  bool overwrite_confirmed = false;
  bool redraw_pending = true;
  WString name;
  Int64Matrix points;
  WString saved_name;  // empty until a write succeeded
  WString last_answer;  // the previous Save As answer

 private:
  void show_error(std::u16string_view message);
  bool confirm_overwrite();
  bool write_map(const WString& map_name);
  void show_point(uint64_t k);

  DialogService& dialogs_;
};

// The message that tells why a map file was refused: the point bound for
// a map with too many points or a file too large, "Error: Invalid file "
// for any other.
WString lut_refusal_text(LutFileStatus status);
