#pragma once
// The project data file an ERT project root keeps beside a saved scene
// document: its name, made from the node name, and the name stored in the
// document, which is always a bare file name in the scene's folder.
#include "code/ert/ert_project_data.h"
#include "core/wstring.h"

// node_name + ".data", with every path separator ('/', '\') and control
// character made '_', so the file stays in the scene's folder.
WString data_file_name_for_node(const WString& node_name) noexcept;

// The file name a document stored: the part after the last '/' or '\'.
// false for an empty name, "." and "..".
bool stored_data_file_name(const WString& stored, WString& name) noexcept;

// Writes the project's data file into folder (with its final '/') under
// data_file_name_for_node(node_name): first to a free temporary file there,
// then placed at that name or its first free "_1", "_2"... variant, reusing
// one that already holds exactly the same bytes. stored_name receives the
// name finally used. false (the temporary file deleted, stored_name empty)
// when writing or placing fails.
bool save_project_data_file(ErtProjectData& project, const WString& folder, const WString& node_name,
                            WString& stored_name) noexcept;
