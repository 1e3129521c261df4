/*
 * Edits a list of colours using the row backgrounds of a list control as the working copy.
 * Deleting, growing and recolouring change those rows and then call fill_list, which renews names
 * and text colours; the accepting handler reads the backgrounds back into the caller's matrix.
 * Names belong to positions, not to colours, so they stay in place when rows move.
 */
#include "code/wxvtkpanel/ui/palette_dialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/palette_colours.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/plots_picking_and_table_rows.h"
#include "generated/i18n/catalog/size_colour_and_position.h"

namespace {

constexpr int kColumnWidth = 300;
constexpr int kBorder = 10;

wxString catalogue(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

// Clamps first because a bare cast would wrap: 300 becomes 255 here, not 44, and -5 becomes 0.
unsigned char channel(int64_t v) { return static_cast<unsigned char>(std::clamp<int64_t>(v, 0, 255)); }

PaletteColour to_palette(const wxColour& c) { return {c.Red(), c.Green(), c.Blue()}; }

wxColour to_wx(const PaletteColour& c) { return wxColour(c.red, c.green, c.blue); }

}  // namespace

wxPaletteDialog::wxPaletteDialog(wxWindow* parent, DialogService& dialogs, const wxString& title,
                                 Int64Matrix* palette_in, WStringArray names)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog"),
      palette(palette_in),
      entry_names(std::move(names)),
      dialogs_(dialogs) {
  auto* outer = new wxBoxSizer(wxVERTICAL);
  SetSizer(outer);
  auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
  outer->Add(panel, wxSizerFlags(1).Expand());
  auto* inner = new wxBoxSizer(wxVERTICAL);
  panel->SetSizer(inner);
  colour_list = new wxListCtrl(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL, wxDefaultValidator, "listCtrl");
  inner->Add(colour_list, wxSizerFlags(1).Expand().Border(wxALL, kBorder));
  // Report mode needs a column to show items, even though its header is hidden.
  colour_list->InsertColumn(0, catalogue(msg_colour), wxLIST_FORMAT_LEFT, kColumnWidth);

  const uint64_t rows = palette != nullptr ? palette->rows : 0;
  for (uint64_t i = 0; i < rows; ++i) {
    // Tested inside the loop, so a palette without rows skips it and still gets its buttons.
    if (palette->cols != 3) {
      Fit();
      return;
    }
    // This text is a placeholder that fill_list replaces below.
    const long item = colour_list->InsertItem(static_cast<long>(i), catalogue(msg_name));
    colour_list->SetItemBackgroundColour(
        item, wxColour(channel(palette->at(i, 0)), channel(palette->at(i, 1)), channel(palette->at(i, 2))));
  }

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  inner->Add(buttons, wxSizerFlags(0).Expand());
  buttons->AddStretchSpacer();
  // Pairs each label with its handler. The buttons have no standard ids, so accepting and
  // cancelling close the dialog only through on_ok and on_cancel.
  const struct {
    const MessageEntry& text;
    void (wxPaletteDialog::*handler)(wxCommandEvent&);
  } rows_of_buttons[] = {{msg_delete_selected, &wxPaletteDialog::on_delete},
                         {msg_grow, &wxPaletteDialog::on_grow},
                         {msg_ok, &wxPaletteDialog::on_ok},
                         {msg_cancel, &wxPaletteDialog::on_cancel}};
  for (const auto& b : rows_of_buttons) {
    auto* button = new wxButton(panel, wxID_ANY, catalogue(b.text), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
    buttons->Add(button, wxSizerFlags(0).Border(wxALL, kBorder));
    button->Bind(wxEVT_BUTTON, b.handler, this);
  }
  buttons->AddStretchSpacer();
  colour_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &wxPaletteDialog::on_activated, this);

  // Must follow the loop that sets the backgrounds, from which the text colours are computed.
  fill_list();
  Fit();
  CentreOnParent();
}

void wxPaletteDialog::fill_list() {
  const long count = colour_list->GetItemCount();
  for (long i = 0; i < count; ++i) {
    const PaletteColour text = palette_text_colour(to_palette(colour_list->GetItemBackgroundColour(i)));
    colour_list->SetItemTextColour(i, to_wx(text));
    const bool named = static_cast<uint64_t>(i) < entry_names.count;
    // A copy is converted, so entry_names keeps its string for the next refill. With names a, b,
    // c, deleting row 1 leaves the old rows 0 and 2 labelled a and b.
    colour_list->SetItemText(i, named ? to_wx_string(copy_wstring(entry_names.data[i])) : wxString());
  }
}

// The search starts before row 0 and gives -1 when nothing is selected; the callers pass that on
// to the palette functions.
long wxPaletteDialog::first_selected() const {
  return colour_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void wxPaletteDialog::deselect_all() {
  for (long i = 0; i < colour_list->GetItemCount(); ++i) colour_list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
}

void wxPaletteDialog::on_delete(wxCommandEvent&) {
  const long selected = first_selected();
  if (!palette_can_delete(selected, static_cast<uint64_t>(colour_list->GetItemCount()))) return;
  colour_list->DeleteItem(selected);
  fill_list();
}

void wxPaletteDialog::on_grow(wxCommandEvent&) {
  const uint64_t count = static_cast<uint64_t>(colour_list->GetItemCount());
  // An empty list has no colour to blend: a row without a colour would be
  // written back as garbage.
  const int64_t e = palette_grow_row(first_selected(), count);
  if (e < 0) return;
  const int64_t partner = palette_grow_partner(e, count);
  const PaletteColour blended = palette_blend(to_palette(colour_list->GetItemBackgroundColour(static_cast<long>(e))),
                                              to_palette(colour_list->GetItemBackgroundColour(static_cast<long>(partner))));
  // The blend goes directly after row e: for e = 2 it becomes row 3, and the old row 3 becomes row
  // 4.
  const long item = colour_list->InsertItem(static_cast<long>(e + 1), wxString());
  colour_list->SetItemBackgroundColour(item, to_wx(blended));
  // Without a selection, the next grow or delete sees -1 from first_selected unless the user picks
  // a row again.
  deselect_all();
  fill_list();
}

void wxPaletteDialog::on_activated(wxListEvent& event) {
  const long a = event.GetIndex();
  if (a < 0) return;
  wxColourData data;
  // The chooser opens on the row's present colour. Cancelling it leaves the row and the selection
  // alone.
  data.SetColour(colour_list->GetItemBackgroundColour(a));
  wxColourDialog chooser(this, &data);
  if (dialogs_.show_modal(chooser) != wxID_OK) return;
  colour_list->SetItemBackgroundColour(a, chooser.GetColourData().GetColour());
  deselect_all();
  fill_list();
}

void wxPaletteDialog::on_ok(wxCommandEvent&) {
  // Built aside and swapped in: a failed allocation leaves the caller's
  // colours as they were.
  const long count = colour_list->GetItemCount();
  Int64Matrix result;
  // A null palette or a failed resize ends the dialog as cancelled, so the caller does not take
  // old colours for accepted ones.
  if (palette == nullptr || !result.resize(static_cast<uint64_t>(count), 3)) {
    end_dialog(*this, wxID_CANCEL);
    return;
  }
  // The result has one row per list row, so its size follows deletions and insertions and may
  // differ from the original palette's.
  for (long i = 0; i < count; ++i) {
    const wxColour c = colour_list->GetItemBackgroundColour(i);
    result.at(i, 0) = c.Red();
    result.at(i, 1) = c.Green();
    result.at(i, 2) = c.Blue();
  }
  *palette = std::move(result);
  // Ends the dialog only after the matrix is replaced, so a caller seeing wxID_OK finds the new
  // colours.
  end_dialog(*this, wxID_OK);
}

// Edits made so far exist only in the list control, so nothing needs undoing.
void wxPaletteDialog::on_cancel(wxCommandEvent&) { end_dialog(*this, wxID_CANCEL); }
