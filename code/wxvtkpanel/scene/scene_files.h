#pragma once
// Saving and loading a node with its shown descendants as one JSON document.
//
// A node's record holds first the members its save_record writes, then one
// member per shown child with a non-empty key, in child order: the child's
// key as name, the child's record as value. Names repeat when keys repeat.
// A scene file holds one object with one member, the saved node's key
// (possibly empty) and its record, as UTF-16 little-endian text after the
// mark FF FE. Paths accept '\' and '/'.
#include "code/wxvtkpanel/scene/scene_record_node.h"
#include "core/json.h"
#include "core/wstring.h"

// Writes node and its shown descendants into record (empty on entry) and
// the node's key into key. false as soon as one save_record fails; record
// then holds what was written so far.
bool save_subtree(SceneRecordNode* node, WString& key, JsonValue& record, const WString& folder) noexcept;

// Offers record under key to node; when it accepts, each object member goes
// to the first shown child that has not yet taken a record in this call and
// accepts it, else to create_child_from_record (and then to the new child).
// false when node refuses the record.
bool load_subtree(SceneRecordNode* node, const WString& key, JsonValue& record, const WString& folder) noexcept;

// Saves the subtree into the file at path (replaced only once the new file
// is whole). false, and no file touched, when a save_record fails or the
// file cannot be written.
bool save_subtree_to_file(SceneRecordNode* node, const WString& path) noexcept;

// Reads a file written by save_subtree_to_file and offers its top-level
// object members to node until one is accepted. false when the file cannot
// be read or parsed; true otherwise, also when nothing was accepted.
bool load_subtree_from_file(SceneRecordNode* node, const WString& path) noexcept;
