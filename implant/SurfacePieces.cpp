/*
 * Splits a surface's polygons by union-find over point ids. A first pass over the polygons joins
 * the points of each one; a second sorts the polygons into groups by root and renumbers their
 * points. The groups are then ordered by size and each becomes a polydata with its own points,
 * attributes and cells. Both passes share one cell iterator, and the second relies on the finished
 * joins of the first.
 */
#include "implant/SurfacePieces.h"

#include <algorithm>
#include <numeric>

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkCellData.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

namespace {

// Follows parents up to the point that is its own parent. On the way each visited point is linked
// to its grandparent, which shortens later walks without changing any root.
vtkIdType Root(std::vector<vtkIdType>& parent, vtkIdType p) {
  while (parent[p] != p) {
    parent[p] = parent[parent[p]];
    p = parent[p];
  }
  return p;
}

/// An id list holding ids.
vtkSmartPointer<vtkIdList> IdList(const std::vector<vtkIdType>& ids) {
  auto list = vtkSmartPointer<vtkIdList>::New();
  list->SetNumberOfIds(static_cast<vtkIdType>(ids.size()));
  std::copy(ids.begin(), ids.end(), list->GetPointer(0));
  return list;
}

vtkSmartPointer<vtkIdList> Sequence(vtkIdType n) {
  auto list = vtkSmartPointer<vtkIdList>::New();
  list->SetNumberOfIds(n);
  std::iota(list->GetPointer(0), list->GetPointer(0) + n, vtkIdType{0});
  return list;
}

/// One piece's polygons in the surface's numbering, gathered before the piece is made.
struct Gathered {
  std::vector<vtkIdType> cells;         ///< surface cell ids
  std::vector<vtkIdType> points;        ///< surface point ids, in the order of first use
  std::vector<vtkIdType> offsets{0};    ///< into connectivity
  std::vector<vtkIdType> connectivity;  ///< piece point ids
};

}  // namespace

std::vector<vtkSmartPointer<vtkPolyData>> ConnectedPieces(vtkPolyData* surface) {
  std::vector<vtkSmartPointer<vtkPolyData>> pieces;
  vtkCellArray* polys = surface ? surface->GetPolys() : nullptr;
  if (!polys || polys->GetNumberOfCells() == 0) return pieces;
  const vtkIdType pointCount = surface->GetNumberOfPoints();
  // Polygons come after the vertices and lines in the data set's cell numbering.
  const vtkIdType firstPoly = surface->GetNumberOfVerts() + surface->GetNumberOfLines();

  std::vector<vtkIdType> parent(static_cast<std::size_t>(pointCount));
  std::iota(parent.begin(), parent.end(), vtkIdType{0});
  auto cell = vtk::TakeSmartPointer(polys->NewIterator());
  vtkIdType n = 0;
  const vtkIdType* ids = nullptr;
  for (cell->GoToFirstCell(); !cell->IsDoneWithTraversal(); cell->GoToNextCell()) {
    cell->GetCurrentCell(n, ids);
    for (vtkIdType k = 1; k < n; ++k) {
      const vtkIdType a = Root(parent, ids[0]), b = Root(parent, ids[k]);
      // The smaller root becomes the parent, so links lead only to lower ids and cannot form a
      // cycle. Triangles (4,7,9) and (2,9,5) first put 7 and 9 under 4, then 4 and 5 under 2: one
      // piece with root 2.
      if (a != b) parent[std::max(a, b)] = std::min(a, b);
    }
  }

  std::vector<vtkIdType> pieceOfRoot(static_cast<std::size_t>(pointCount), -1);
  // One array serves all pieces, since a point has a single root and so gets a local id in one
  // piece only.
  std::vector<vtkIdType> localId(static_cast<std::size_t>(pointCount), -1);
  std::vector<Gathered> gathered;
  for (cell->GoToFirstCell(); !cell->IsDoneWithTraversal(); cell->GoToNextCell()) {
    cell->GetCurrentCell(n, ids);
    if (n == 0) continue;
    vtkIdType& piece = pieceOfRoot[Root(parent, ids[0])];
    if (piece < 0) {
      piece = static_cast<vtkIdType>(gathered.size());
      gathered.emplace_back();
    }
    // Taken after emplace_back, which may move the vector's elements and leave an earlier
    // reference dangling.
    Gathered& g = gathered[piece];
    // Cell data is indexed by the data set's numbering: with 2 vertices and 3 lines, polygon 0 is
    // cell 5.
    g.cells.push_back(firstPoly + cell->GetCurrentCellId());
    for (vtkIdType k = 0; k < n; ++k) {
      vtkIdType& local = localId[ids[k]];
      if (local < 0) {
        local = static_cast<vtkIdType>(g.points.size());
        g.points.push_back(ids[k]);
      }
      g.connectivity.push_back(local);
    }
    // Each offset is the end of one polygon and the start of the next: a triangle followed by a
    // quad gives 0, 3, 7.
    g.offsets.push_back(static_cast<vtkIdType>(g.connectivity.size()));
  }
  // Stable, so pieces of equal size keep the order in which their first polygons came. The indices
  // in pieceOfRoot no longer fit after this and are not used again.
  std::stable_sort(gathered.begin(), gathered.end(), [](const Gathered& a, const Gathered& b) {
    return a.cells.size() > b.cells.size();
  });

  for (Gathered& g : gathered) {
    auto piece = vtkSmartPointer<vtkPolyData>::New();
    const vtkIdType points = static_cast<vtkIdType>(g.points.size());
    const vtkIdType cells = static_cast<vtkIdType>(g.cells.size());
    vtkNew<vtkPoints> xyz;
    // Set before the points are allocated, so double coordinates are not narrowed to float.
    xyz->SetDataType(surface->GetPoints()->GetDataType());
    xyz->SetNumberOfPoints(points);
    const vtkSmartPointer<vtkIdList> from = IdList(g.points), to = Sequence(points);
    xyz->GetData()->InsertTuples(to, from, surface->GetPoints()->GetData());
    piece->SetPoints(xyz);
    // CopyAllocate sets up the matching arrays that CopyData then fills, tuple from[i] going to
    // tuple to[i].
    piece->GetPointData()->CopyAllocate(surface->GetPointData(), points);
    piece->GetPointData()->CopyData(surface->GetPointData(), from, to);
    piece->GetCellData()->CopyAllocate(surface->GetCellData(), cells);
    piece->GetCellData()->CopyData(surface->GetCellData(), IdList(g.cells), Sequence(cells));

    vtkNew<vtkIdTypeArray> offsets, connectivity;
    offsets->SetNumberOfValues(static_cast<vtkIdType>(g.offsets.size()));
    std::copy(g.offsets.begin(), g.offsets.end(), offsets->GetPointer(0));
    connectivity->SetNumberOfValues(static_cast<vtkIdType>(g.connectivity.size()));
    std::copy(g.connectivity.begin(), g.connectivity.end(), connectivity->GetPointer(0));
    vtkNew<vtkCellArray> polygons;
    polygons->SetData(offsets, connectivity);
    piece->SetPolys(polygons);
    pieces.push_back(piece);
    g = Gathered();  // its memory back before the next piece
  }
  return pieces;
}
