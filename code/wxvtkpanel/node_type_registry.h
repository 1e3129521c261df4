#pragma once
// What the node factory knows of the registered node classes, for the walks
// that check every type is offered somewhere.

// Whether a class is registered for the type number.
bool is_node_type_registered(int type);
