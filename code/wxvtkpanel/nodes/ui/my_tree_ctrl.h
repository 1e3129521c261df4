#pragma once
// The scene tree of the main window. Every node type T owns the item images
// 3T (no box), 3T + 1 (unchecked box) and 3T + 2 (checked box): an item has
// a check box when its image is not a multiple of 3. A click on the box half
// of an item's image sends a vetoable wxCheckTreeCtrlEvent and, when it is
// allowed, toggles the box.
#include <wx/treectrl.h>

#include "core/wstring.h"

struct ProgramServices;

class wxCheckTreeCtrlEvent : public wxNotifyEvent {
 public:
  wxCheckTreeCtrlEvent(wxEventType type = wxEVT_NULL, int id = 0) : wxNotifyEvent(type, id) {}
  wxCheckTreeCtrlEvent(const wxCheckTreeCtrlEvent&) = default;
  wxEvent* Clone() const override { return new wxCheckTreeCtrlEvent(*this); }
  wxTreeItemId GetItem() const { return item; }

  wxTreeItemId item;
};

// An unchecked box is about to be checked / a checked box unchecked.
wxDECLARE_EVENT(EVT_CHECKTREE_CHECKING, wxCheckTreeCtrlEvent);
wxDECLARE_EVENT(EVT_CHECKTREE_UNCHECKING, wxCheckTreeCtrlEvent);

// The name of the icon strip beside the executable.
inline constexpr char16_t kTreeIconsFile[] = u"TreeIcons.bmp";

class wxMyTreeCtrl : public wxTreeCtrl {
 public:
  // icon_strip: the strip to read; empty means "TreeIcons.bmp" in the folder
  // of the running executable. A missing, unreadable or too narrow strip
  // gives the built-in list of three 16 x 16 box images.
  // services: the program's, handed to every node of the tree (not owned;
  // they outlive the tree).
  wxMyTreeCtrl(ProgramServices& services, wxWindow* parent, wxWindowID id, const wxString& name,
               const wxString& icon_strip = wxString());

  ProgramServices& services() const { return services_; }

  virtual void set_item_check_box(const wxTreeItemId& item, bool has_box, bool checked);
  virtual void set_item_checked(const wxTreeItemId& item, bool checked);
  virtual void on_left_down(wxMouseEvent& event);

  // The box click: sends the vetoable event and toggles the box when it is
  // still allowed afterwards.
  void toggle_check_box(const wxTreeItemId& item);

  // Deletes the item, its descendants (first) and their nodes.
  void delete_item_recursive(const wxTreeItemId& item);

 private:
  wxImageList* build_image_list(const wxString& icon_strip);

  ProgramServices& services_;
};

// Whether the item shows a box, and whether it is checked.
inline bool image_has_check_box(int image) { return image % 3 != 0; }
inline bool image_is_checked(int image) { return image % 3 == 2; }
