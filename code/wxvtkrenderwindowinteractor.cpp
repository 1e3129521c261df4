/*
 * Hands the parent window to the wxGLCanvas base, nothing more.
 */
#include "code/wxvtkrenderwindowinteractor.h"

wxVTKRenderWindowInteractor::wxVTKRenderWindowInteractor(wxWindow* parent) : wxGLCanvas(parent) {}
