/*
 * Builds a titled box and a notebook as holders for further widgets. Each nests sizers of its own,
 * and both need build_controls first: add_row, get_child_sizer and add_page give null before it.
 * Children of the box go to current_row, which add_row replaces, so earlier rows get no more
 * widgets through get_child_sizer.
 */
#include "code/widgets/ui/dvt_group.h"

#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/wx_string.h"

void dvt_Group::build_controls() {
  box = new myStaticBox(parent_window, wxID_ANY, to_wx_string(copy_wstring(label)), wxDefaultPosition,
                        wxDefaultSize, 0, "groupBox");
  row_sizer->Add(box, wxSizerFlags(1).Expand().Border(wxALL, 5));
  auto* own = new wxBoxSizer(wxVERTICAL);
  box->SetSizer(own);
  box_sizer = new wxBoxSizer(wxVERTICAL);
  own->Add(box_sizer, wxSizerFlags(0).Expand().Border(wxALL, 20));
  // Widgets placed on the panel afterwards start below the group; the
  // group's own row stays where it is.
  wxSizer* after = row_sizer;
  close_widget_row(after);
}

wxSizer* dvt_Group::add_row() {
  if (box_sizer == nullptr) return nullptr;
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  box_sizer->Add(row, expand_layout());
  current_row = row;
  return row;
}

// A child placed without a call to add_row gets a first row made here.
wxSizer* dvt_Group::get_child_sizer() { return current_row != nullptr ? current_row : add_row(); }

void dvt_Group::set_shown(bool flag) {
  // An unchanged state returns early and spares the two layouts below.
  if (box == nullptr || box->IsShown() == flag) return;
  box->Show(flag);
  parent_window->Layout();
  parent_window->Refresh();
  if (wxWindow* above = parent_window->GetParent()) {
    above->Layout();
    above->Refresh();
  }
}

void dvt_Tab::build_controls() {
  notebook = new wxNotebook(parent_window, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
  row_sizer->Add(notebook, page_layout());
  bind_hover_help(notebook);
}

void dvt_Tab::add_page(WString label, BoxGUI*& page, wxSizer*& row, bool full) {
  page = nullptr;
  row = nullptr;
  if (notebook == nullptr) return;
  page = new BoxGUI(notebook);
  page->parent = owner_node;
  // The page joins the owner's node tree as well as the notebook's window tree.
  if (owner_node != nullptr) owner_node->add_child(page);
  notebook->AddPage(page, to_wx_string(std::move(label)), false);
  auto* column = new wxBoxSizer(wxVERTICAL);
  page->SetSizer(column);
  auto* first = new wxBoxSizer(wxHORIZONTAL);
  column->Add(first, full ? page_layout() : expand_layout());
  row = first;
}
