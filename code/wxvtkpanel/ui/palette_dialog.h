#pragma once
// The palette dialog: edits a node's list of colours, one per named entry.
// The list control holds the colours while the dialog is open; the caller's
// matrix (N rows of red, green, blue, each 0..255) is rewritten only by
// "Ok". Recolouring goes through the colour chooser of the dialog service
// it was built with.
#include <wx/dialog.h>
#include <wx/listctrl.h>

#include "core/matrix.h"
#include "core/wstring.h"

class DialogService;

class wxPaletteDialog : public wxDialog {
 public:
  // names is consumed; palette is borrowed and must outlive the dialog. A
  // palette whose rows do not hold three values gives a dialog without
  // buttons that can only be closed.
  wxPaletteDialog(wxWindow* parent, DialogService& dialogs, const wxString& title, Int64Matrix* palette,
                  WStringArray names);

  // Relabels every row (name i, or nothing past the names) and gives its
  // text a colour readable on its background.
  void fill_list();

  Int64Matrix* palette = nullptr;
  WStringArray entry_names;
  wxListCtrl* colour_list = nullptr;

 private:
  void on_delete(wxCommandEvent&);
  void on_grow(wxCommandEvent&);
  void on_ok(wxCommandEvent&);
  void on_cancel(wxCommandEvent&);
  void on_activated(wxListEvent& event);
  long first_selected() const;
  void deselect_all();

  DialogService& dialogs_;
};
