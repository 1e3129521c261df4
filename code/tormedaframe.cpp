/*
 * Creates the main window without a parent, as a top-level frame.
 */
#include "code/tormedaframe.h"

TormedaFrame::TormedaFrame() : wxFrame(nullptr, wxID_ANY, "Tormeda") {}
