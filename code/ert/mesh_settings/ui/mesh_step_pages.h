#pragma once
// Puts the mesh settings page, the starting-model page and the mesh
// generation start into the mesh generation step of the processing windows.
class ToolRegistry;
void register_mesh_step_pages(ToolRegistry& tools);
