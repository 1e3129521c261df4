#pragma once
// A node's panel built from declarations: the node's record rows that carry
// a place (RecordField::at) and a table of what the panel holds besides the
// saved widgets, each at a place of its own:
// - widget: a widget that is not saved (centre_button: the node's centre
//   button, told its node);
// - group: a titled box (dvt_Group) standing in its row; the widgets whose
//   place names a line of that row go on the box's lines;
// - step: what the panel does at that point besides placing (a value set
//   before its widget shows it, a tie to the node's visibility, a control
//   of its own added to the row, the first update).
// The panel opens its rows in order and places the items of each in the
// order of their places; a null widget (a node without that standing
// widget) is left out. rows: how many rows the panel opens, the last ones
// possibly empty.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include <wx/sizer.h>

#include "code/widgets/ui/dvt_group.h"
#include "code/widgets/ui/dvt_static.h"
#include "code/wxvtkpanel/record_fields.h"
#include "code/wxvtkpanel/ui/dvt_check.h"
#include "code/wxvtkpanel/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"

template <class Node>
struct PanelPart {
  enum class Kind : uint8_t { kWidget, kGroup, kStep };
  using WidgetOf = dv_Tool* (*)(Node&);
  using GroupOf = dvt_Group* (*)(Node&);
  // Its controls go on parent (the node, or the group box for a step on
  // one of its lines) into row (the panel row or the box's line).
  using Step = void (*)(Node&, wxWindow* parent, wxSizer* row);

  Kind kind = Kind::kWidget;
  PanelPlace place;
  WidgetOf widget = nullptr;
  GroupOf group = nullptr;
  Step step = nullptr;

  template <auto Member>
  static constexpr PanelPart member(uint8_t row, uint8_t order) {
    return reach(row, 0, order, &RecordField<Node, dv_Tool>::template widget_member<Member>);
  }
  // A widget the node reaches through a function (an array element), in
  // the row or on a line of its group box.
  static constexpr PanelPart reach(uint8_t row, uint8_t line, uint8_t order, WidgetOf widget) {
    return {Kind::kWidget, {row, line, order}, widget, nullptr, nullptr};
  }
  // The node's centre button, told its node as it is placed.
  template <auto Member>
  static constexpr PanelPart centre_button(uint8_t row, uint8_t order) {
    return {Kind::kWidget, {row, 0, order}, &centre_member<Member>, nullptr, nullptr};
  }
  template <auto Member>
  static constexpr PanelPart group_box(uint8_t row, uint8_t order) {
    return {Kind::kGroup, {row, 0, order}, nullptr, &group_member<Member>, nullptr};
  }
  static constexpr PanelPart at(uint8_t row, uint8_t order, Step step) { return on_line(row, 0, order, step); }
  static constexpr PanelPart on_line(uint8_t row, uint8_t line, uint8_t order, Step step) {
    return {Kind::kStep, {row, line, order}, nullptr, nullptr, step};
  }

  template <auto Member>
  static dvt_Group* group_member(Node& node) {
    return &(node.*Member);
  }
  template <auto Member>
  static dv_Tool* centre_member(Node& node) {
    dvt_Btn_CentreThis& button = node.*Member;
    button.node = &node;
    return &button;
  }
};

// The steps several panels take.
// The placement widget shows the position only.
template <class Node>
void placement_position_only(Node& node, wxWindow*, wxSizer*) {
  if (node.transform_widget != nullptr) node.transform_widget->position_only = 1;
}
// A visibility box of the node (Member) that follows the node's own.
template <class Node, auto Member>
void follows_node_visibility(Node& node, wxWindow*, wxSizer*) {
  (node.*Member).parent_visible = node.visible_widget;
}
// The first update once the panel stands.
template <class Node, bool RaiseBusy, bool ResetCamera>
void first_update(Node& node, wxWindow*, wxSizer*) {
  node.request_update(RaiseBusy, ResetCamera);
}

// The widgets of an array member (Array), one a row from row first on, in
// the array's order: as many parts as the array has elements.
template <class Node, auto Array, std::size_t I>
dv_Tool* array_element(Node& node) {
  return &(node.*Array)[I];
}
template <class Node, auto Array>
constexpr auto one_a_row(uint8_t first) {
  constexpr std::size_t kCount = std::extent_v<std::remove_reference_t<decltype(std::declval<Node&>().*Array)>>;
  std::array<PanelPart<Node>, kCount> parts{};
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((parts[I] = PanelPart<Node>::reach(static_cast<uint8_t>(first + I), 0, 0, &array_element<Node, Array, I>)), ...);
  }(std::make_index_sequence<kCount>{});
  return parts;
}

template <class Node>
struct PanelTable {
  std::span<const RecordField<Node, dv_Tool>> saved;
  std::span<const PanelPart<Node>> parts;
  uint8_t rows = 1;
};

// The rows of table from row on, on parent: the node itself or a page of
// its own (a page of a notebook that the node holds).
template <class Node>
void build_declared_rows(Node& node, const PanelTable<Node>& table, wxWindow* parent, wxSizer* row) {
  using Part = PanelPart<Node>;
  std::vector<Part> items;
  for (const RecordField<Node, dv_Tool>& f : table.saved) {
    if (f.place.shown() && f.widget != nullptr) {
      items.push_back({Part::Kind::kWidget, f.place, f.widget, nullptr, nullptr});
    }
  }
  items.insert(items.end(), table.parts.begin(), table.parts.end());
  std::stable_sort(items.begin(), items.end(), [](const Part& a, const Part& b) { return a.place.before(b.place); });

  uint8_t at_row = 0;
  dvt_Group* group = nullptr;  // the box of the current row
  uint8_t at_line = 0;
  wxSizer* line = nullptr;
  auto open_row = [&](uint8_t wanted) {
    for (; at_row < wanted; ++at_row) next_sizer_row(row);
  };
  for (const Part& item : items) {
    if (item.place.row != at_row) {
      open_row(item.place.row);
      group = nullptr;
      at_line = 0;
    }
    if (item.place.line > 0) {
      if (group == nullptr) continue;
      for (; at_line < item.place.line; ++at_line) line = group->add_row();
    }
    switch (item.kind) {
      case Part::Kind::kWidget:
        if (dv_Tool* widget = item.widget(node)) {
          if (item.place.line > 0) {
            attach_tool_to_window(widget, group->get_box(), line);
          } else {
            attach_tool(widget, parent, row);
          }
        }
        break;
      case Part::Kind::kGroup:
        group = item.group(node);
        attach_tool(group, parent, row);
        break;
      case Part::Kind::kStep:
        if (item.place.line > 0) {
          item.step(node, group->get_box(), line);
        } else {
          item.step(node, parent, row);
        }
        break;
    }
  }
  if (table.rows > 0) open_row(static_cast<uint8_t>(table.rows - 1));
}

template <class Node>
void build_declared_panel(Node& node, const PanelTable<Node>& table) {
  build_declared_rows(node, table, &node, get_current_sizer(&node));
}
