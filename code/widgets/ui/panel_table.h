#pragma once
// A node's panel declared in the order it shows: rows from top to bottom,
// in each row its items from left to right, a group box's lines inside the
// box. The items:
// - widget: a widget member of the node, saved or not (centre_button: the
//   node's centre button, told its node; reach: a widget the node reaches
//   through a function; elements: every element of an array member);
// - group: a titled box (dvt_Group) standing in its row, with its lines;
//   the row's own items are placed before the box's lines;
// - step: what the panel does at that point besides placing (a value set
//   before its widget shows it, a tie to the node's visibility, a control
//   of its own added to the row, the first update).
// A null widget (a node without that standing widget) is left out, its row
// still opened. gap_rows: rows that hold nothing, shown as a gap; a last
// one is also where a node that builds more below the declaration goes on.
//
//   constexpr auto kModelPanel = [] {
//     using N = dv_GUIPanel_ER_Model;
//     using P = PanelPart<N>;
//     return P::panel(
//         P::row(P::widget<&N::visible_widget>(), P::widget<&N::centre_button>(), P::widget<&N::name_widget>()),
//         P::row(P::widget<&N::show_as_cell>()),
//         P::row(P::group<&N::contour_group>(P::line(P::widget<&N::contour_values>()))),
//         P::gap_rows(1));
//   }();
//
// The declaration becomes places (row, line of the box, order) that the
// builder sorts and lays out; the places are counted, never written.
// docs/panels.md says more.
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
#include "code/wxvtkpanel/scene/record_fields.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"

// An item's place, counted from the declaration: its row (from 0), the
// line of the group box that stands in that row (0: the row itself, 1 and
// on: the box's lines) and its order there.
struct PanelPlace {
  uint8_t row = 0;
  uint8_t line = 0;
  uint8_t order = 0;

  constexpr bool before(const PanelPlace& o) const {
    if (row != o.row) return row < o.row;
    if (line != o.line) return line < o.line;
    return order < o.order;
  }
};

template <class Node>
struct PanelPart;

// What the declarations below build, each a run of parts whose places are
// counted from the run's own start (a row, a line of a box, a block of
// rows); the run that holds them moves the places on.
template <class Node, std::size_t N>
struct PanelItems {  // widgets side by side, in order
  std::array<PanelPart<Node>, N> parts{};
};
template <class Node, std::size_t N>
struct PanelLine {  // a line of a group box
  std::array<PanelPart<Node>, N> parts{};
};
template <class Node, std::size_t N>
struct PanelGroup {  // the box first, then its lines
  std::array<PanelPart<Node>, N> parts{};
};
template <class Node, std::size_t N>
struct PanelRows {  // rows of the panel, some possibly empty
  std::array<PanelPart<Node>, N> parts{};
  uint8_t rows = 0;
};

// Element I of the node's array member Array.
template <class Node, auto Array, std::size_t I>
dv_Tool* array_element(Node& node) {
  return &(node.*Array)[I];
}

template <class T>
struct is_panel_group : std::false_type {};
template <class Node, std::size_t N>
struct is_panel_group<PanelGroup<Node, N>> : std::true_type {};

// Reached in a constant evaluation only by a declaration the panel cannot
// lay out: the compiler stops there.
inline void panel_declaration_fault(const char*) {}

template <class Node>
struct PanelPart {
  // kOpen only opens its line: a line declared empty still stands.
  enum class Kind : uint8_t { kWidget, kGroup, kStep, kOpen };
  using WidgetOf = dv_Tool* (*)(Node&);
  using GroupOf = dvt_Group* (*)(Node&);
  // Its controls go on parent (the node, or the group box for a step on
  // one of its lines) into row (the panel row or the box's line).
  using Step = void (*)(Node&, wxWindow* parent, wxSizer* row);

  Kind kind = Kind::kWidget;
  PanelPlace place;
  WidgetOf widget_of = nullptr;
  GroupOf group_of = nullptr;
  Step run = nullptr;

  // A widget member of the node (an object or a pointer to one).
  template <auto Member>
  static constexpr PanelPart widget() {
    return reach(&RecordField<Node, dv_Tool>::template widget_member<Member>);
  }
  // A widget the node reaches through a function (an array element).
  static constexpr PanelPart reach(WidgetOf widget) { return {Kind::kWidget, {0, 0, 0}, widget, nullptr, nullptr}; }
  // The node's centre button, told its node as it is placed.
  template <auto Member>
  static constexpr PanelPart centre_button() {
    return {Kind::kWidget, {0, 0, 0}, &centre_member<Member>, nullptr, nullptr};
  }
  // What the panel does at that point besides placing.
  static constexpr PanelPart step(Step step) { return {Kind::kStep, {0, 0, 0}, nullptr, nullptr, step}; }
  // Every element of the array member Array, side by side in its order.
  template <auto Array>
  static constexpr auto elements() {
    constexpr std::size_t kCount = std::extent_v<std::remove_reference_t<decltype(std::declval<Node&>().*Array)>>;
    PanelItems<Node, kCount> out;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      ((out.parts[I] = reach(&array_element<Node, Array, I>)), ...);
    }(std::make_index_sequence<kCount>{});
    return out;
  }

  // A line of a group box: its widgets and steps in order (none: the line
  // stands empty).
  template <class... Items>
  static constexpr auto line(const Items&... items) {
    PanelLine<Node, std::max<std::size_t>(1, (count_of<Items>() + ... + 0))> out;
    out.parts[0] = {Kind::kOpen, {0, 1, 0}, nullptr, nullptr, nullptr};
    std::size_t at = 0;
    uint8_t order = 0;
    [[maybe_unused]] auto add = [&](const auto& run) {
      for (PanelPart p : parts_of(run)) {
        p.place = {0, 1, order++};
        out.parts[at++] = p;
      }
    };
    static_assert((!is_group<Items>() && ...), "a line holds widgets and steps");
    (add(items), ...);
    return out;
  }
  // The titled box that the group member Member is, with its lines in
  // order (an empty line still stands when a later one holds something).
  template <auto Member, std::size_t... N>
  static constexpr auto group(const PanelLine<Node, N>&... lines) {
    PanelGroup<Node, (1 + ... + N)> out;
    out.parts[0] = {Kind::kGroup, {0, 0, 0}, nullptr, &group_member<Member>, nullptr};
    std::size_t at = 1;
    uint8_t line = 0;
    [[maybe_unused]] auto add = [&](const auto& run) {
      ++line;
      for (PanelPart p : run.parts) {
        p.place.line = line;
        out.parts[at++] = p;
      }
    };
    (add(lines), ...);
    return out;
  }
  // One row of the panel: its widgets, steps and at most one group box, in
  // order; the box's lines follow the row's own widgets.
  template <class... Items>
  static constexpr auto row(const Items&... items) {
    PanelRows<Node, (count_of<Items>() + ... + 0)> out;
    out.rows = 1;
    std::size_t at = 0;
    uint8_t order = 0;
    [[maybe_unused]] auto add = [&](const auto& run) {
      for (PanelPart p : parts_of(run)) {
        if (p.place.line == 0) p.place.order = order++;
        out.parts[at++] = p;
      }
    };
    static_assert(((is_group<Items>() ? 1 : 0) + ... + 0) <= 1, "one group box a row");
    (add(items), ...);
    return out;
  }
  // The widgets of the array member Array, one a row, in the array's order.
  template <auto Array>
  static constexpr auto one_a_row() {
    using Elements = decltype(elements<Array>());
    constexpr std::size_t kCount = std::tuple_size_v<decltype(Elements::parts)>;
    const Elements items = elements<Array>();
    PanelRows<Node, kCount> out;
    for (std::size_t i = 0; i < kCount; ++i) {
      out.parts[i] = items.parts[i];
      out.parts[i].place.row = static_cast<uint8_t>(i);
    }
    out.rows = static_cast<uint8_t>(kCount);
    return out;
  }
  // Rows that hold nothing; the panel shows each as a gap.
  static constexpr PanelRows<Node, 0> gap_rows(uint8_t count) { return {{}, count}; }
  // The panel (or a block of rows that several panels share): its rows
  // from top to bottom.
  template <std::size_t... N>
  static constexpr auto panel(const PanelRows<Node, N>&... blocks) {
    PanelRows<Node, (N + ... + 0)> out;
    std::size_t at = 0;
    [[maybe_unused]] auto add = [&](const auto& block) {
      if (out.rows + block.rows > 0xFF) panel_declaration_fault("too many rows");
      for (PanelPart p : block.parts) {
        p.place.row = static_cast<uint8_t>(p.place.row + out.rows);
        out.parts[at++] = p;
      }
      out.rows = static_cast<uint8_t>(out.rows + block.rows);
    };
    (add(blocks), ...);
    return out;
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

 private:
  static constexpr std::array<PanelPart, 1> parts_of(const PanelPart& p) { return {p}; }
  template <std::size_t N>
  static constexpr const std::array<PanelPart, N>& parts_of(const PanelItems<Node, N>& run) {
    return run.parts;
  }
  template <std::size_t N>
  static constexpr const std::array<PanelPart, N>& parts_of(const PanelGroup<Node, N>& run) {
    return run.parts;
  }
  template <class Item>
  static constexpr std::size_t count_of() {
    return std::tuple_size_v<std::remove_cvref_t<decltype(parts_of(std::declval<const Item&>()))>>;
  }
  template <class Item>
  static constexpr bool is_group() {
    return is_panel_group<Item>::value;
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

// A declared panel as the builder reads it: its parts and how many rows
// it opens.
template <class Node>
struct PanelTable {
  std::span<const PanelPart<Node>> parts;
  uint8_t rows = 1;
};

// The rows of table from row on, on parent: the node itself or a page of
// its own (a page of a notebook that the node holds).
template <class Node>
void build_declared_rows(Node& node, const PanelTable<Node>& table, wxWindow* parent, wxSizer* row) {
  using Part = PanelPart<Node>;
  std::vector<Part> items(table.parts.begin(), table.parts.end());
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
        if (dv_Tool* widget = item.widget_of(node)) {
          if (item.place.line > 0) {
            attach_tool_to_window(widget, group->get_box(), line);
          } else {
            attach_tool(widget, parent, row);
          }
        }
        break;
      case Part::Kind::kGroup:
        group = item.group_of(node);
        attach_tool(group, parent, row);
        break;
      case Part::Kind::kOpen: break;
      case Part::Kind::kStep:
        if (item.place.line > 0) {
          item.run(node, group->get_box(), line);
        } else {
          item.run(node, parent, row);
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

// A declared panel as the table the builder reads.
template <class Node, std::size_t N>
constexpr PanelTable<Node> panel_table(const PanelRows<Node, N>& panel) {
  return {panel.parts, panel.rows};
}
template <class Node, std::size_t N>
void build_declared_rows(Node& node, const PanelRows<Node, N>& panel, wxWindow* parent, wxSizer* row) {
  build_declared_rows(node, panel_table(panel), parent, row);
}
template <class Node, std::size_t N>
void build_declared_panel(Node& node, const PanelRows<Node, N>& panel) {
  build_declared_panel(node, panel_table(panel));
}
