#pragma once
// Adding pictures to the scene below a node: a picture file the user picks
// (node type 26, or 28 draped over a surface) or a map the map downloader
// saves (type 27, or 29 draped), as a child of the calling node. The
// graphic-objects folder and the topography tool offer them.
class BoxGUI;
class vtkAlgorithm;

// Asks for a picture ("Choose the image file name"); on OK creates the
// node, named after the file, and resets the caller's camera on its next
// update. surface: the geometry a draped picture lies on (draped only).
// Cancel does nothing.
void import_image_node_dialog(BoxGUI* node, bool draped, vtkAlgorithm* surface);

// The map downloader; on OK creates the map picture node with the map's
// values and placement, its settings saved. Cancel does nothing.
void import_map_image_node_dialog(BoxGUI* node, bool draped, vtkAlgorithm* surface);
