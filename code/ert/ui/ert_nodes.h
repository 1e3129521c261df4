#pragma once
// Registers the node classes that show an ERT project (and the topography
// classes shared with the seismic projects) with the node factory.
void register_ert_nodes();
