#pragma once
// A node's saved members declared once: one table lists, in record order,
// each member's key in the node's record and how the node reaches it; save
// and load walk the same rows, so a key, its place in the record and its
// member are written in one row.
//
// Tool is the widget base: a widget writes its value with
// save_value(key, record) and reads it with load_record(key, record,
// folder), and keeps its own kind, default and checks (a missing or refused
// member leaves the widget as it was). The kinds of row:
// - widget: a widget member of the node, or a pointer to one (a null
//   pointer, a node without that standing widget, leaves the row out of
//   both walks);
// - required widget: the same, but a null pointer fails the save;
// - value: a member that is not a widget (a list, a plain number): its own
//   save and load functions, which name their keys, hold its default and
//   may refuse the record.
// Saving stops at the first row that fails, loading at the first value row
// that refuses (the rows before it stay loaded).
//
// The panel (code/widgets/ui/panel_table.h) lists the widgets again in the
// order it shows them: the panel's order is not the record's, and what the
// record saves must not move when the panel changes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "core/json.h"
#include "core/wstring.h"

template <class Node, class Tool>
struct RecordField {
  enum class Kind : uint8_t { kWidget, kRequiredWidget, kValue };
  using WidgetOf = Tool* (*)(Node&);
  using SaveValue = bool (*)(Node&, const WString& key, JsonValue& record, const WString& folder);
  // false refuses the record: loading stops there.
  using LoadValue = bool (*)(Node&, const WString& key, JsonValue& record, const WString& folder);

  const char16_t* key = nullptr;
  Kind kind = Kind::kWidget;
  WidgetOf widget = nullptr;
  SaveValue save = nullptr;
  LoadValue load = nullptr;

  // The widget member Member of the node (an object or a pointer).
  template <auto Member>
  static constexpr RecordField member(const char16_t* key, Kind kind = Kind::kWidget) {
    return {key, kind, &widget_member<Member>, nullptr, nullptr};
  }
  // A widget the node reaches through a function (an array element).
  static constexpr RecordField reach(const char16_t* key, WidgetOf widget) {
    return {key, Kind::kWidget, widget, nullptr, nullptr};
  }
  static constexpr RecordField value(const char16_t* key, SaveValue save, LoadValue load) {
    return {key, Kind::kValue, nullptr, save, load};
  }

  template <auto Member>
  static Tool* widget_member(Node& node) {
    if constexpr (std::is_pointer_v<std::remove_cvref_t<decltype(node.*Member)>>) {
      return node.*Member;
    } else {
      return &(node.*Member);
    }
  }
};

// The rows into record, in order; false at the first that fails.
template <class Node, class Tool>
bool save_record_fields(Node& node, std::span<const RecordField<Node, Tool>> fields, JsonValue& record,
                        const WString& folder) {
  using Field = RecordField<Node, Tool>;
  for (const Field& f : fields) {
    const WString key = f.key != nullptr ? wstring_from_utf16(f.key) : WString();
    if (f.kind == Field::Kind::kValue) {
      if (!f.save(node, key, record, folder)) return false;
      continue;
    }
    Tool* widget = f.widget(node);
    if (widget == nullptr) {
      if (f.kind == Field::Kind::kRequiredWidget) return false;
      continue;
    }
    if (!widget->save_value(copy_wstring(key), record)) return false;
  }
  return true;
}

template <class Node, class Tool>
bool load_record_fields(Node& node, std::span<const RecordField<Node, Tool>> fields, JsonValue& record,
                        const WString& folder) {
  using Field = RecordField<Node, Tool>;
  for (const Field& f : fields) {
    const WString key = f.key != nullptr ? wstring_from_utf16(f.key) : WString();
    if (f.kind == Field::Kind::kValue) {
      if (!f.load(node, key, record, folder)) return false;
      continue;
    }
    if (Tool* widget = f.widget(node)) widget->load_record(copy_wstring(key), record, folder);
  }
  return true;
}

// A node's table: its key in the parent's record and its rows.
template <class Node, class Tool>
struct RecordTable {
  const char16_t* node_key;
  std::span<const RecordField<Node, Tool>> fields;

  bool is_key(const WString& key) const { return key.view() == std::u16string_view(node_key); }
  // Names the node's key and writes every row.
  bool save(Node& node, WString& key, JsonValue& record, const WString& folder) const {
    key = wstring_from_utf16(node_key);
    return save_record_fields(node, fields, record, folder);
  }
  // false, reading nothing, for another node's key; else reads the rows
  // (false when a value row refuses the record).
  bool load(Node& node, const WString& key, JsonValue& record, const WString& folder) const {
    return is_key(key) && load_record_fields(node, fields, record, folder);
  }
};

// Rows declared in parts (a part that several records share) as one table.
template <class Field, std::size_t A, std::size_t B>
constexpr std::array<Field, A + B> join_fields(const std::array<Field, A>& a, const std::array<Field, B>& b) {
  std::array<Field, A + B> out{};
  for (std::size_t i = 0; i < A; ++i) out[i] = a[i];
  for (std::size_t i = 0; i < B; ++i) out[A + i] = b[i];
  return out;
}
template <class Field, std::size_t A, std::size_t B, std::size_t... Rest>
constexpr auto join_fields(const std::array<Field, A>& a, const std::array<Field, B>& b,
                           const std::array<Field, Rest>&... rest) {
  return join_fields(join_fields(a, b), rest...);
}
