#pragma once
// Saving and loading the widgets of the model views: each record is a list
// of (widget, member key) pairs in the record's order. Writing stops at the
// first member that cannot be written; reading lets each widget read its
// own member when present.
#include <vector>

#include "code/i18n/catalogue_text.h"
#include "code/widgets/ui/dv_tool.h"
#include "code/widgets/ui/dvt_check.h"
#include "code/widgets/ui/dvt_edit_name.h"

struct WidgetMember {
  dv_Tool* widget;  // skipped when null
  const char16_t* key;
};

using WidgetMembers = std::vector<WidgetMember>;

inline bool save_widget_members(JsonValue& record, const WidgetMembers& members) {
  for (const WidgetMember& m : members) {
    if (m.widget != nullptr && !m.widget->save_value(wstring_from_utf16(m.key), record)) return false;
  }
  return true;
}

inline void load_widget_members(JsonValue& record, const WString& folder, const WidgetMembers& members) {
  for (const WidgetMember& m : members) {
    if (m.widget != nullptr) m.widget->load_record(wstring_from_utf16(m.key), record, folder);
  }
}

// The whole record of a node made only of widgets: its key and members.
inline bool save_widget_record(WString& key, const char16_t* node_key, JsonValue& record,
                               const WidgetMembers& members) {
  key = wstring_from_utf16(node_key);
  return save_widget_members(record, members);
}

// Takes the record when its key is the node's (false, nothing changed,
// otherwise) and asks the node to redraw.
inline bool load_widget_record(BoxGUI& node, const WString& key, const char16_t* node_key, JsonValue& record,
                               const WString& folder, const WidgetMembers& members) {
  if (!key.equals(wstring_from_utf16(node_key))) return false;
  load_widget_members(record, folder, members);
  node.request_update(true, false);
  return true;
}
