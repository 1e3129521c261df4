#pragma once
// Widgets that hold other widgets: a titled box (dvt_Group) whose rows take
// further widgets, and a notebook (dvt_Tab) whose pages are panels of the
// node hierarchy, so that widgets placed on a page refresh the node that
// owns the notebook.
#include <wx/notebook.h>
#include <wx/statbox.h>

#include "code/wxvtkpanel/nodes/ui/dv_tool.h"

// The toolkit's static box under a class of its own.
class myStaticBox : public wxStaticBox {
 public:
  using wxStaticBox::wxStaticBox;
};

class dvt_Group : public dv_Tool {
 public:
  dvt_Group() = default;

  void setup(WString title) { label = std::move(title); }
  // A new row in the box; it becomes the current row. The group must be placed.
  wxSizer* add_row();
  wxWindow* get_box() const { return box; }
  void set_shown(bool flag);

  wxSizer* get_child_sizer() override;
  void build_controls() override;

  WString label;
  myStaticBox* box = nullptr;
  wxBoxSizer* box_sizer = nullptr;
  wxSizer* current_row = nullptr;
};

class dvt_Tab : public dv_Tool {
 public:
  dvt_Tab() = default;

  // A new page (a BoxGUI panel whose parent node is the owner) and its first
  // row; full gives the row page_layout, else expand_layout.
  void add_page(WString label, BoxGUI*& page, wxSizer*& row, bool full);

  void build_controls() override;

  wxNotebook* notebook = nullptr;
};
