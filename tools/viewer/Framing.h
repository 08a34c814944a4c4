// Layout of the picture into cells and a camera per cell that frames a box so it
// fills the cell, drawn through the game's mesh queue.
#pragma once

#include "render/QD3DSupport.h"

#include <functional>
#include <vector>

namespace Viewer {

// A rectangle of drawable pixels, origin bottom-left as GL counts.
struct Cell {
    int left, bottom, width, height;
};

// count cells of equal size in rows (filled left to right, top to bottom) over the
// width x height picture, as close to square as the picture allows, gap pixels apart.
std::vector<Cell> LayoutGrid(int count, int width, int height, int gap);

// The camera for a cell: looking along -fromDirection at the box's centre.
struct Framing {
    TQ3Point3D centre;
    TQ3Vector3D fromDirection;  // unit, from the centre toward the camera
    float distance;
    float radius;  // half the box's diagonal
};

// The distance at which every corner of the box lies inside the cell's view (fov of
// the view, aspect of the cell), with a small margin.
Framing FrameBox(const QD3DViewInfo* view, const Cell& cell, const TQ3BoundingBox& box, TQ3Vector3D fromDirection);

// One frame of the mesh queue restricted to the cell: the cell is cleared to the
// view's colour, submit() queues meshes, the queue is sorted and drawn. Nothing is
// swapped, so the back buffer keeps every cell drawn so far.
void DrawCell(QD3DViewInfo* view, const Cell& cell, const Framing& framing, const std::function<void()>& submit);

// Clears the whole drawable to the colour.
void ClearAll(TQ3ColorRGBA color);

// The smallest box holding every point of the meshes.
TQ3BoundingBox BoxOfMeshes(int numMeshes, TQ3TriMeshData* const* meshes);

// Unit vectors for "the light comes from above, left of the camera" and a weaker
// fill from the other side, as directions the light travels.
void LightsForCamera(TQ3Vector3D fromDirection, TQ3Vector3D* key, TQ3Vector3D* fill);

}  // namespace Viewer
