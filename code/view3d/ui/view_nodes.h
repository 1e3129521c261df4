#pragma once
class NodeTypeRegistry;

// Registers the standing view nodes with the node-type registry: Camera (1),
// Orientation Tools (2), Axes (3) and Grid (5).
void register_view_nodes(NodeTypeRegistry& node_types);
