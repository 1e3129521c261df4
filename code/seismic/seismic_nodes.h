#pragma once
// The seismic project's node classes, registered with the node factory at
// start-up: the root (40), mesh and model (55), the settings forms (56, 57,
// 68-70), the mesh (58) and the model quantities (59-67).
void register_seismic_nodes();
