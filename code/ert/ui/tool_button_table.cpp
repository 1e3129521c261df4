/*
 * Creates one tool button, adds it to the tool's column and wires its click to the given callback.
 */
#include "code/ert/ui/tool_button_table.h"

#include <utility>

#include <wx/artprov.h>
#include <wx/sizer.h>

#include "code/ert/ui/tool_dialogs.h"

wxButton* add_tool_button(wxWindow* panel, wxSizer* column, const MessageEntry& label, const char* art,
                          std::function<void()> on_click) {
  auto* button = new wxButton(panel, wxID_ANY, wx_text(label));
  button->SetBitmap(wxArtProvider::GetBitmap(art, wxART_BUTTON), wxLEFT);
  column->Add(button, 0, wxEXPAND | wxALL, 2);
  // The handler owns on_click, so the callback lives as long as the binding.
  button->Bind(wxEVT_BUTTON, [on_click = std::move(on_click)](wxCommandEvent&) { on_click(); });
  return button;
}
