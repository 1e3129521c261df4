#pragma once
// Exports write untransformed coordinates: a project root placed by its
// position/rotation/scale widget (anything but the identity, compared
// exactly) gets a notice first ("Message" box); the export then goes on.
class BoxGUI;

void warn_if_root_transformed(BoxGUI* root);
