/*
 * Splits a picture into equal cells, works out a camera distance that fits a box into a cell, and
 * draws into that cell alone. A caller lays out the grid, measures its meshes, frames the
 * resulting box for a cell and passes both to the drawing step, which overwrites the camera fields
 * of the shared view. The whole drawable has to be cleared before the first cell is drawn, since
 * clearing later would wipe finished cells.
 */
#include "Framing.h"

#include "app/Shell.h"
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace Viewer {
namespace {

TQ3Vector3D Cross(const TQ3Vector3D& a, const TQ3Vector3D& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const TQ3Vector3D& a, const TQ3Vector3D& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The camera's right and up for a camera looking along -fromDirection with y up.
void CameraAxes(TQ3Vector3D fromDirection, TQ3Vector3D* right, TQ3Vector3D* up)
{
    *right = QD3D_NormalizeVector(Cross({0, 1, 0}, fromDirection));
    *up = Cross(fromDirection, *right);
}

// Applied to the fitted distance: a box that just fits at 100 units is viewed from 108.
constexpr float kMargin = 1.08f;

}  // namespace

std::vector<Cell> LayoutGrid(int count, int width, int height, int gap)
{
    std::vector<Cell> cells;
    if (count <= 0)
        return cells;

    // The column count whose cells come closest to square.
    int bestColumns = 1;
    // Below any real score, so one column is accepted first. For 3 cells in 640 x 480 the scores
    // are 160, 240 and 213, so two columns win; on a tie the smaller column count stays.
    float bestScore = -1.0f;
    for (int columns = 1; columns <= count; columns++) {
        // Rounded up so that a partly filled last row still counts: 7 cells in 3 columns need 3
        // rows.
        const int rows = (count + columns - 1) / columns;
        const float w = float(width) / float(columns);
        const float h = float(height) / float(rows);
        const float score = std::min(w, h);
        if (score > bestScore) {
            bestScore = score;
            bestColumns = columns;
        }
    }
    const int columns = bestColumns;
    const int rows = (count + columns - 1) / columns;
    // There is a gap on both outer edges too, hence columns + 1: 640 pixels, 2 columns and a gap
    // of 4 give cells 314 wide. Pixels lost in the division stay at the right and the bottom.
    const int cellWidth = (width - gap * (columns + 1)) / columns;
    const int cellHeight = (height - gap * (rows + 1)) / rows;
    for (int i = 0; i < count; i++) {
        const int column = i % columns;
        const int row = i / columns;
        const int left = gap + column * (cellWidth + gap);
        const int top = gap + row * (cellHeight + gap);  // from the top of the picture
        // Turned into GL's bottom-up count: in a picture 480 high, a cell 234 high with top 4 gets
        // bottom 242.
        cells.push_back(Cell{left, height - top - cellHeight, cellWidth, cellHeight});
    }
    return cells;
}

Framing FrameBox(const QD3DViewInfo* view, const Cell& cell, const TQ3BoundingBox& box, TQ3Vector3D fromDirection)
{
    Framing framing{};
    framing.fromDirection = QD3D_NormalizeVector(fromDirection);
    framing.centre = {(box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f,
                      (box.min.z + box.max.z) * 0.5f};
    const TQ3Vector3D half{(box.max.x - box.min.x) * 0.5f, (box.max.y - box.min.y) * 0.5f,
                           (box.max.z - box.min.z) * 0.5f};
    // The floor keeps a box shrunk to a single point from giving a zero distance and equal clip
    // planes.
    framing.radius = std::max(std::sqrt(Dot(half, half)), 0.001f);

    TQ3Vector3D right, up;
    // The direction must not be vertical, because its cross product with the y axis would be zero
    // and leave no right axis.
    CameraAxes(framing.fromDirection, &right, &up);
    const float tanV = std::tan(view->fov * 0.5f);
    const float tanH = tanV * float(cell.width) / float(std::max(cell.height, 1));

    // Each corner at depth d toward the camera and offsets x, y needs the camera at
    // least d + |x| / tanH and d + |y| / tanV from the centre.
    float distance = 0.0f;
    for (int i = 0; i < 8; i++) {
        // The three low bits of i choose the signs, so 5 is the corner at +x, -y, +z.
        const TQ3Vector3D corner{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
        const float d = Dot(corner, framing.fromDirection);
        distance = std::max(distance, d + std::fabs(Dot(corner, right)) / tanH);
        distance = std::max(distance, d + std::fabs(Dot(corner, up)) / tanV);
    }
    // The lower limit keeps the camera outside the sphere around the box, whatever the fit gives.
    framing.distance = std::max(distance * kMargin, framing.radius * 1.2f);
    return framing;
}

void DrawCell(QD3DViewInfo* view, const Cell& cell, const Framing& framing, const std::function<void()>& submit)
{
    const TQ3Point3D& c = framing.centre;
    const TQ3Vector3D& d = framing.fromDirection;
    view->cameraTo = c;
    view->cameraFrom = {c.x + d.x * framing.distance, c.y + d.y * framing.distance, c.z + d.z * framing.distance};
    view->cameraUp = {0, 1, 0};
    // Close up the subtraction can go negative: radius 10 at distance 12 gives -3, so 0.12 is used
    // instead. The near plane must stay in front of the camera.
    view->hither = std::max(framing.distance - framing.radius * 1.5f, framing.distance * 0.01f);
    view->yon = framing.distance + framing.radius * 1.5f;
    view->aspectRatio = float(cell.width) / float(std::max(cell.height, 1));
    // Needs the camera, clip planes and aspect ratio set above, so it comes after them and before
    // anything is drawn.
    CalcCameraMatrixInfo(view);

    Render_StartFrame();
    Render_SetViewportClearColor(view->clearColor);
    Render_SetViewport(float(cell.left), float(cell.bottom), float(cell.left + cell.width),
                       float(cell.bottom + cell.height));
    // Brought up to date for this cell's camera before submit() queues its meshes.
    QD3D_UpdateFrustumPlanes();
    submit();
    Render_EndFrame();
}

void ClearAll(TQ3ColorRGBA color)
{
    Render_SetViewportClearColor(color);
    Render_SetViewport(0, 0, float(gWindowWidth), float(gWindowHeight));
}

TQ3BoundingBox BoxOfMeshes(int numMeshes, TQ3TriMeshData* const* meshes)
{
    // Without any points the box stays at the origin with isEmpty set; FrameBox does not look at
    // that flag.
    TQ3BoundingBox box{};
    box.isEmpty = 1;
    for (int m = 0; m < numMeshes; m++) {
        const TQ3TriMeshData* mesh = meshes[m];
        for (int32_t i = 0; i < mesh->numPoints; i++) {
            const TQ3Point3D& p = mesh->points[i];
            // The first point sets both corners; starting from the zeroed box would wrongly pull
            // the origin into it.
            if (box.isEmpty) {
                box.min = box.max = p;
                box.isEmpty = 0;
                continue;
            }
            box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
            box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
        }
    }
    return box;
}

// Adds up vectors from the subject toward each light along the camera's right, up and
// toward-camera axes: (-0.6, 0.9, 1) for the key, (1, -0.2, 0.5) for the fill. Both are negated at
// the end because the results point the way the light travels.
void LightsForCamera(TQ3Vector3D fromDirection, TQ3Vector3D* key, TQ3Vector3D* fill)
{
    TQ3Vector3D right, up;
    const TQ3Vector3D d = QD3D_NormalizeVector(fromDirection);
    CameraAxes(d, &right, &up);
    // The key light sits above and left of the camera, the fill low on the right.
    const TQ3Vector3D keyFrom{d.x + up.x * 0.9f - right.x * 0.6f, d.y + up.y * 0.9f - right.y * 0.6f,
                              d.z + up.z * 0.9f - right.z * 0.6f};
    const TQ3Vector3D fillFrom{d.x * 0.5f + right.x - up.x * 0.2f, d.y * 0.5f + right.y - up.y * 0.2f,
                               d.z * 0.5f + right.z - up.z * 0.2f};
    *key = QD3D_NormalizeVector({-keyFrom.x, -keyFrom.y, -keyFrom.z});
    *fill = QD3D_NormalizeVector({-fillFrom.x, -fillFrom.y, -fillFrom.z});
}

}  // namespace Viewer
