#pragma once
class NodeTypeRegistry;

// The seismic project's node classes, registered with the node-type registry at
// start-up: the root (40), mesh and model (55), the settings forms (56, 57,
// 68-70), the mesh (58), the model quantities (59-67), the points (41, 43,
// 44, 72, 73), the seismograms (45, 46), the arrival times (47-49) and the
// two-station estimate (71).
void register_seismic_nodes(NodeTypeRegistry& node_types);
