#pragma once
// Pieces the two filter windows share: their plain buttons and the float
// columns of their chart tables.
#include <functional>
#include <initializer_list>
#include <string>

#include <wx/button.h>
#include <wx/sizer.h>

#include <vtkAxis.h>
#include <vtkFloatArray.h>
#include <vtkSmartPointer.h>
#include <vtkTable.h>

#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/dyn_array.h"
#include "core/wstring.h"

// A button with a new control id and the name "button" added to row
// (proportion 0, left and top borders of 5) that runs action when pressed.
inline wxButton* add_filter_button(wxWindow* parent, wxSizer* row, WString label, std::function<void()> action) {
  auto* b = new wxButton(parent, wxWindow::NewControlId(), to_wx_string(std::move(label)), wxDefaultPosition,
                         wxDefaultSize, 0, wxDefaultValidator, "button");
  row->Add(b, 0, wxLEFT | wxTOP, 5);
  b->Bind(wxEVT_BUTTON, [action = std::move(action)](wxCommandEvent&) { action(); });
  return b;
}

inline DoubleArray doubles_of(std::initializer_list<double> values) {
  DoubleArray a;
  for (double v : values) a.push_back(v);
  return a;
}

inline vtkSmartPointer<vtkFloatArray> float_column(const char* name, const DoubleArray& values) {
  auto array = vtkSmartPointer<vtkFloatArray>::New();
  array->SetName(name);
  array->SetNumberOfTuples(static_cast<vtkIdType>(values.count));
  for (uint64_t i = 0; i < values.count; ++i) array->SetValue(static_cast<vtkIdType>(i), static_cast<float>(values.data[i]));
  return array;
}

// Column c of the table takes the values (the table's rows follow).
inline void fill_float_column(vtkTable* table, vtkIdType c, const DoubleArray& values) {
  auto* array = vtkFloatArray::SafeDownCast(table->GetColumn(c));
  if (array == nullptr) return;
  array->SetNumberOfTuples(static_cast<vtkIdType>(values.count));
  for (uint64_t i = 0; i < values.count; ++i) array->SetValue(static_cast<vtkIdType>(i), static_cast<float>(values.data[i]));
  array->Modified();
}

inline void set_axis_range(vtkAxis* axis, double low, double high) {
  axis->SetBehavior(vtkAxis::FIXED);
  axis->SetRange(low, high);
}

inline std::string to_utf8_string(const WString& text) {
  return std::string(to_wx_string(copy_wstring(text)).utf8_str());
}
