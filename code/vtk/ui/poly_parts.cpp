/*
 * Joins polygon-only pieces into one vtkPolyData, leaving out points that a piece repeats from the
 * next one. join_poly_parts first checks the pieces and sums their sizes into start positions,
 * then rewrites the cells with joined point ids, and joins coordinates, point arrays and cell
 * arrays through joined_array. The start positions give each piece its own range of the result,
 * which is what lets pieces be copied at the same time. The output is written only after every
 * step has succeeded, so a false return leaves it as it was.
 */
#include "code/vtk/ui/poly_parts.h"

#include <cstring>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkDataSetAttributes.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkTypeInt32Array.h>
#include <vtkTypeInt64Array.h>

#include "code/vtk/chunk_workers.h"
#include "code/vtk/ui/keep_attributes.h"

namespace {

// Parts are copied on worker threads when the copy is this big (bytes).
constexpr size_t kThreadedBytes = size_t{1} << 20;

// Runs copy(s) for every part s, on the worker threads when bytes is big.
template <class Copy>
void copy_parts(size_t parts, size_t bytes, Copy&& copy) {
  // Parts may be copied at the same time and in any order, so copy(s) may write only to the range
  // that belongs to part s.
  const auto n = static_cast<int64_t>(parts);
  run_work_chunks(n, bytes >= kThreadedBytes ? n : 1, [&](int64_t, int64_t begin, int64_t end) {
    for (int64_t s = begin; s < end; ++s) copy(static_cast<size_t>(s));
  });
}

// Rows first .. first + count[s] - 1 of each part's array a, one part after
// the other. Arrays with their tuples in one block are copied part by part
// on the worker threads.
vtkSmartPointer<vtkAbstractArray> joined_array(const std::vector<vtkAbstractArray*>& parts,
                                               const std::vector<vtkIdType>& count) {
  // The model may be null here: the loop tests parts[0] for null before it first reads the model.
  vtkAbstractArray* model = parts.front();
  std::vector<vtkIdType> at(parts.size() + 1, 0);
  for (size_t s = 0; s < parts.size(); ++s) {
    // Extra tuples are allowed and left out, which is how the repeated points at the end of a part
    // are dropped; too few would mean reading past the end.
    if (parts[s] == nullptr || parts[s]->GetDataType() != model->GetDataType() ||
        parts[s]->GetNumberOfComponents() != model->GetNumberOfComponents() ||
        parts[s]->GetNumberOfTuples() < count[s]) {
      return nullptr;
    }
    // Running start rows, with the total last: counts 3, 0, 2 give 0, 3, 3, 5.
    at[s + 1] = at[s] + count[s];
  }
  vtkSmartPointer<vtkAbstractArray> out = vtk::TakeSmartPointer(model->NewInstance());
  out->SetName(model->GetName());
  out->SetNumberOfComponents(model->GetNumberOfComponents());
  out->SetNumberOfTuples(at.back());
  bool blocks = out->HasStandardMemoryLayout();
  for (vtkAbstractArray* part : parts) blocks = blocks && part->HasStandardMemoryLayout();
  // A byte copy needs plain numbers in one block. String arrays hold objects that own memory, so
  // they take the tuple by tuple path below even if stored in one block.
  if (blocks && vtkDataArray::SafeDownCast(out) != nullptr) {
    const size_t row = static_cast<size_t>(model->GetNumberOfComponents() * model->GetDataTypeSize());
    copy_parts(parts.size(), row * static_cast<size_t>(at.back()), [&](size_t p) {
      // An empty part may have no buffer, and memcpy must not be given a null pointer even for
      // zero bytes.
      if (count[p] == 0) return;
      std::memcpy(static_cast<char*>(out->GetVoidPointer(0)) + row * static_cast<size_t>(at[p]),
                  parts[p]->GetVoidPointer(0), row * static_cast<size_t>(count[p]));
    });
  } else {
    for (size_t s = 0; s < parts.size(); ++s) {
      if (count[s] > 0) out->InsertTuples(at[s], count[s], 0, parts[s]);
    }
  }
  return out;
}

bool join_attributes(const std::vector<vtkDataSetAttributes*>& parts, const std::vector<vtkIdType>& count,
                     vtkDataSetAttributes* to) {
  vtkDataSetAttributes* model = parts.front();
  for (vtkDataSetAttributes* part : parts) {
    // Arrays are matched by position and not by name, so the parts must hold the same arrays in
    // the same order; names and attribute roles come from the first part.
    if (part->GetNumberOfArrays() != model->GetNumberOfArrays()) return false;
  }
  for (int a = 0; a < model->GetNumberOfArrays(); ++a) {
    std::vector<vtkAbstractArray*> arrays;
    for (vtkDataSetAttributes* part : parts) arrays.push_back(part->GetAbstractArray(a));
    vtkSmartPointer<vtkAbstractArray> out = joined_array(arrays, count);
    if (out == nullptr) return false;
    keep_attributes(model, arrays.front(), to, to->AddArray(out));
  }
  return true;
}

}  // namespace

bool join_poly_parts(const std::vector<vtkPolyData*>& parts, const std::vector<vtkIdType>& kept,
                     const std::vector<std::vector<vtkIdType>>& seams, vtkPolyData* output) {
  const size_t count = parts.size();
  if (count == 0) return false;
  // The points of a part that made none may be missing: another's stand in.
  vtkPoints* model_points = nullptr;
  for (vtkPolyData* part : parts) {
    if (model_points == nullptr) model_points = part->GetPoints();
  }
  if (model_points == nullptr) return false;
  std::vector<vtkIdType> offset(count + 1, 0), cells(count), first_cell(count + 1, 0), first_id(count + 1, 0);
  for (size_t s = 0; s < count; ++s) {
    vtkPolyData* part = parts[s];
    // Only polygons are rewritten below, so a part with other cells is refused; its cell data
    // would also no longer line up with the joined cells.
    if (part->GetNumberOfVerts() + part->GetNumberOfLines() + part->GetNumberOfStrips() > 0) return false;
    if (part->GetPoints() == nullptr && part->GetNumberOfPoints() > 0) return false;
    if (part->GetNumberOfPoints() > 0 && part->GetPoints()->GetDataType() != model_points->GetDataType()) {
      return false;
    }
    const size_t made_again = s < seams.size() ? seams[s].size() : 0;
    // The points of a part are its kept ones followed by one for each seam entry. This exact match
    // is what keeps the seam lookup below within bounds.
    if (kept[s] < 0 || kept[s] + static_cast<vtkIdType>(made_again) != part->GetNumberOfPoints()) return false;
    offset[s + 1] = offset[s] + kept[s];
    cells[s] = part->GetNumberOfPolys();
    first_cell[s + 1] = first_cell[s] + cells[s];
    first_id[s + 1] = first_id[s] + part->GetPolys()->GetNumberOfConnectivityIds();
  }

  // The joined cells.
  auto offsets = vtkSmartPointer<vtkTypeInt64Array>::New();
  auto connectivity = vtkSmartPointer<vtkTypeInt64Array>::New();
  // One offset more than there are cells. The leading 0 is written once, and each part fills in
  // the ends of its own cells, skipping its own leading 0.
  offsets->SetNumberOfValues(first_cell[count] + 1);
  connectivity->SetNumberOfValues(first_id[count]);
  offsets->SetValue(0, 0);
  copy_parts(count, sizeof(vtkTypeInt64) * static_cast<size_t>(first_id[count]), [&](size_t s) {
    vtkCellArray* polys = parts[s]->GetPolys();
    vtkTypeInt64* to_offsets = offsets->GetPointer(0) + first_cell[s] + 1;
    vtkTypeInt64* to_ids = connectivity->GetPointer(0) + first_id[s];
    const std::vector<vtkIdType>* seam = s < seams.size() ? &seams[s] : nullptr;
    const auto copy = [&](const auto* from_offsets, const auto* from_ids) {
      // Ends are moved by the ids of the parts before: if those hold 6 ids, a first triangle
      // ending at 3 now ends at 9.
      for (vtkIdType cell = 0; cell < cells[s]; ++cell) to_offsets[cell] = first_id[s] + from_offsets[cell + 1];
      const vtkIdType ids = polys->GetNumberOfConnectivityIds();
      for (vtkIdType i = 0; i < ids; ++i) {
        const auto id = static_cast<vtkIdType>(from_ids[i]);
        // A kept point moves by its part's start; a repeated one becomes the point of the next
        // part that its seam entry names. With kept 5 and 4 and a seam of {2} on part 0, id 5
        // there becomes 5 + 2 = 7. Seam entries must therefore index kept points of the next part.
        to_ids[i] = id < kept[s] ? offset[s] + id : offset[s + 1] + (*seam)[static_cast<size_t>(id - kept[s])];
      }
    };
    // Parts may store their ids in 32 or 64 bits; the joined cells are 64 bits wide in both cases,
    // so the sums are not narrowed.
    if (polys->IsStorage64Bit()) {
      copy(polys->GetOffsetsArray64()->GetPointer(0), polys->GetConnectivityArray64()->GetPointer(0));
    } else {
      copy(polys->GetOffsetsArray32()->GetPointer(0), polys->GetConnectivityArray32()->GetPointer(0));
    }
  });
  auto polys = vtkSmartPointer<vtkCellArray>::New();
  polys->SetData(offsets, connectivity);

  std::vector<vtkDataSetAttributes*> point_data(count), cell_data(count);
  std::vector<vtkAbstractArray*> xyz(count);
  for (size_t s = 0; s < count; ++s) {
    point_data[s] = parts[s]->GetPointData();
    cell_data[s] = parts[s]->GetCellData();
    xyz[s] = (parts[s]->GetPoints() != nullptr ? parts[s]->GetPoints() : model_points)->GetData();
  }
  auto joined_points = vtkSmartPointer<vtkPointData>::New();
  auto joined_cells = vtkSmartPointer<vtkCellData>::New();
  vtkSmartPointer<vtkAbstractArray> joined_xyz = joined_array(xyz, kept);
  if (joined_xyz == nullptr || !join_attributes(point_data, kept, joined_points) ||
      !join_attributes(cell_data, cells, joined_cells)) {
    return false;
  }
  auto points = vtkSmartPointer<vtkPoints>::New();
  points->SetData(vtkDataArray::SafeDownCast(joined_xyz));
  // The shallow copy comes first because it replaces everything in output, points and cells
  // included. What remains of part 0 afterwards is what the next calls do not set, such as its
  // field data.
  output->ShallowCopy(parts[0]);
  output->SetPoints(points);
  output->SetPolys(polys);
  output->GetPointData()->ShallowCopy(joined_points);
  output->GetCellData()->ShallowCopy(joined_cells);
  return true;
}
