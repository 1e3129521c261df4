/*
 * Builds a dialog whose whole content is one read-only text box above a centred OK button, both on
 * a panel inside a margin. No handler is bound here: the button's wxID_OK is what lets wxDialog
 * end itself.
 */
#include "code/wxvtkpanel/ui/show_log_dialog.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "generated/i18n/catalog/common_commands_and_words.h"

namespace {
constexpr int kMargin = 10;
constexpr int kTextHeight = 200;
}  // namespace

wxShowLogDialog::wxShowLogDialog(wxWindow* parent, const WString& text)
    : wxDialog(parent, wxID_ANY, "Log", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog") {
  // Half of display 0 in each direction, whichever display the parent is on: 1920 x 1080 gives 960
  // x 540.
  const wxRect screen = wxDisplay(0u).GetGeometry();
  SetSize(screen.width / 2, screen.height / 2);
  auto* outer = new wxBoxSizer(wxVERTICAL);
  auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
  outer->Add(panel, 1, wxEXPAND | wxALL, kMargin);
  auto* column = new wxBoxSizer(wxVERTICAL);
  text_ = new wxTextCtrl(panel, wxID_ANY, to_wx_string(text.view()), wxDefaultPosition, wxSize(-1, kTextHeight),
                         wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, "text");
  column->Add(text_, 1, wxEXPAND);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->AddStretchSpacer();
  auto* ok = new wxButton(panel, wxID_OK, to_wx_string(tr(msg_ok)));
  row->Add(ok, 0, wxALL, kMargin);
  row->AddStretchSpacer();
  column->Add(row, 0, wxEXPAND);
  panel->SetSizer(column);
  SetSizer(outer);
  // The size was set before the sizers existed, so they are applied to it here.
  Layout();
  CentreOnScreen();
}
