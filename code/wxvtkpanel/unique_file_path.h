#pragma once
// Data files kept beside a saved scene: a free temporary name in a folder,
// and storing a file under a wanted name or its first free (or identical)
// variant. Toolkit-free.
#include <string_view>

#include "core/wstring.h"

// The file name of a node's data file: the node name with path separators
// and control characters made '_' (so no name leads out of the scene's
// folder), then extension (with its dot).
WString file_name_for_node(const WString& node_name, std::u16string_view extension) noexcept;

// folder of path + "tmp_" + n + ".tmp" for the smallest n from 1 that is free.
WString make_unique_folder_path(const WString& path);

// Stores the file source under target, or under target's first variant
// name_1.ext, name_2.ext, ... that is free (source is moved there, or copied
// when it cannot be moved) or already holds the same bytes (then source is
// deleted and the copy reused). On success target becomes
// the name used; on failure it is unchanged and false is returned.
bool make_unique_file_path(const WString& source, WString& target);

// The file a scene record names, read from a scene in folder: only the name
// and extension of stored_name ('\' taken as '/') joined to the folder part
// of folder, so that a record cannot point outside the scene's folder. Empty
// when no file name is left ("", ".", "..", a name ending with a separator).
WString scene_side_file_path(const WString& folder, const WString& stored_name);

// Copies source into the folder part of folder under its own name and
// extension (or the first free or identical variant, make_unique_file_path)
// through a temporary "tmp_n.tmp", which is gone afterwards whatever
// happened. stored_name becomes the name and extension used; false (and
// stored_name empty) when the source cannot be copied or placed.
bool store_copy_beside_scene(const WString& source, const WString& folder, WString& stored_name);
