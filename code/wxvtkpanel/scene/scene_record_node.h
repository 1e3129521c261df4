#pragma once
// The save and load protocol of scene nodes, tool panels and widgets: what
// the scene-file recursion (scene_files.h) asks of each node. BoxGUI
// implements it; the recursion itself needs no toolkit.
//
// key/record/folder: the key names the node's sub-document in its parent's
// record, the record is the node's own document, the folder is the folder
// of the scene file (with its final '/') for nodes that keep data files
// beside it.
#include <cstdint>

#include "core/json.h"
#include "core/wstring.h"

class SceneRecordNode {
 public:
  virtual ~SceneRecordNode() = default;

  // Makes a child for a record that no existing child accepted (container
  // nodes); the default makes none.
  virtual void create_child_from_record(WString key, JsonValue& record, const WString& folder);
  // Writes the node's own members and names its key; an empty key leaves
  // the node and its subtree out of the parent's record. false stops the
  // whole save. The default names no key and succeeds.
  virtual bool save_record(WString& key, JsonValue& record, const WString& folder);
  // Takes the record when it is the node's (true); the default refuses.
  virtual bool load_record(WString key, JsonValue& record, const WString& folder);

  // The walk: children in attach order (null entries are skipped), and
  // whether the node is shown in the scene tree (only such nodes are saved
  // and offered records).
  virtual uint64_t record_child_count() const = 0;
  virtual SceneRecordNode* record_child(uint64_t index) const = 0;
  virtual bool shown_in_tree() const = 0;
};
