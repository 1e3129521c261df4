#pragma once
class NodeTypeRegistry;

// Registers the node classes that show an ERT project (and the topography
// classes shared with the seismic projects) with the node-type registry.
void register_ert_nodes(NodeTypeRegistry& node_types);
