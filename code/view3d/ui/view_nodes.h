#pragma once
// Registers the standing view nodes with the node factory: Camera (1),
// Orientation Tools (2), Axes (3) and Grid (5).
void register_view_nodes();
