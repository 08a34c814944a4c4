/*
 * Creates and destroys ports, tracks which one is current and collects each port's damage as one
 * bounding rectangle. InitScreenPort or a port setter must run before drawing, because drawing
 * code fetches its port through RequireCurrentPort, which throws without one. Drawing uses port
 * coordinates; ClipToPortRect limits them and PlotInPort turns them into pixmap positions.
 */
#include "toolbox/QuickDrawState.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace Mirel::QuickDraw {

GrafPtr gCurrentPort = nullptr;
uint32_t gForeColor = 0;
uint32_t gBackColor = 0;
int32_t gPenX = 0;
int32_t gPenY = 0;

namespace {

// Owns the screen port; DisposeGWorld ignores requests to delete it.
std::unique_ptr<GrafPort> gScreenPort;

std::unique_ptr<GrafPort> MakePort(const Rect& bounds)
{
    int32_t width = int32_t(bounds.right) - bounds.left;
    int32_t height = int32_t(bounds.bottom) - bounds.top;
    if (width < 0 || height < 0)
        throw std::invalid_argument("NewGWorld: bounds rectangle is inverted");

    // The row size carries the top bit as a flag: a width of 640 gives 2560 (0x0A00), stored as
    // 0x8A00.
    auto port = std::unique_ptr<GrafPort>(new GrafPort{
        bounds, nullptr, ARGBPixmap(width, height), false, Rect{0, 0, 0, 0},
        PixMap{bounds, 32, int16_t(uint16_t(width * 4) | 0x8000), nullptr}, nullptr});
    // These pointers lead into the port itself, so they can be set only once it has its final
    // address, and a GrafPort must not be copied or moved afterwards.
    port->port = port.get();
    port->macpm.pixmap = &port->pixels;
    port->macpmPtr = &port->macpm;
    return port;
}

}  // namespace

GrafPtr RequireCurrentPort(const char* function)
{
    if (!gCurrentPort)
        throw std::runtime_error(std::string(function) + ": no port set");
    return gCurrentPort;
}

void DamageRect(GrafPtr port, const Rect& r)
{
    // A transfer that wrote nothing reports (0, 0, 0, 0); merging that would stretch the damage to
    // the origin.
    if (IsEmptyRect(r))
        return;
    if (!port->damaged) {
        port->damageRegion = r;
        port->damaged = true;
        return;
    }
    // The union is a single box, so two small distant changes also cover everything between them:
    // rows 0-10 and 90-100 become 0-100.
    Rect& d = port->damageRegion;
    d.top = std::min(d.top, r.top);
    d.left = std::min(d.left, r.left);
    d.bottom = std::max(d.bottom, r.bottom);
    d.right = std::max(d.right, r.right);
}

Rect ClipToPortRect(const GrafPort& port, int left, int top, int right, int bottom)
{
    // A rectangle wholly outside comes back with crossed edges, for example left 700 and right
    // 640, which IsEmptyRect counts as empty.
    const Rect& pr = port.portRect;
    return Rect{int16_t(std::max<int>(top, pr.top)), int16_t(std::max<int>(left, pr.left)),
                int16_t(std::min<int>(bottom, pr.bottom)), int16_t(std::min<int>(right, pr.right))};
}

void PlotInPort(GrafPort& port, int32_t x, int32_t y, uint32_t color)
{
    port.pixels.Plot(x - port.portRect.left, y - port.portRect.top, color);
}

void Init()
{
    InitScreenPort();
    gForeColor = 0;
    gBackColor = 0;
    gPenX = 0;
    gPenY = 0;
}

}  // namespace Mirel::QuickDraw

using namespace Mirel::QuickDraw;

void InitScreenPort()
{
    // A repeated call frees the earlier screen port with its pixels, so pointers obtained from
    // GetScreenPort before it are no longer valid.
    gScreenPort = MakePort(Rect{0, 0, kScreenPortHeight, kScreenPortWidth});
    gCurrentPort = gScreenPort.get();
}

GWorldPtr GetScreenPort()
{
    return gScreenPort.get();
}

PixMapHandle GetGWorldPixMap(GWorldPtr port)
{
    // The handle is the address of a field inside the port and is valid only as long as the port
    // lives.
    return port ? &port->macpmPtr : nullptr;
}

Ptr GetPixBaseAddr(PixMapHandle pm)
{
    if (!pm || !*pm || !(*pm)->pixmap)
        return nullptr;
    return reinterpret_cast<Ptr>((*pm)->pixmap->data.data());
}

// The caller owns the new port and releases it with DisposeGWorld. Depth and flags are ignored,
// and inverted bounds throw instead of returning an error code.
OSErr NewGWorld(GWorldPtr* offscreenGWorld, int16_t /*pixelDepth*/, const Rect* boundsRect, uint32_t /*flags*/)
{
    *offscreenGWorld = MakePort(*boundsRect).release();
    return noErr;
}

void DisposeGWorld(GWorldPtr port)
{
    if (!port || port == gScreenPort.get())
        return;
    // Drawing after the current port is gone must fail cleanly, not scribble on freed memory.
    if (gCurrentPort == port)
        gCurrentPort = nullptr;
    delete port;
}

void GetGWorld(CGrafPtr* port, GDHandle* gdh)
{
    *port = gCurrentPort;
    if (gdh)
        *gdh = nullptr;
}

void SetGWorld(CGrafPtr port, GDHandle /*gdh*/)
{
    gCurrentPort = port ? port->port : nullptr;
}

void GetPort(GrafPtr* port)
{
    *port = gCurrentPort;
}

void SetPort(GrafPtr port)
{
    gCurrentPort = port;
}

Boolean IsPortDamaged()
{
    return RequireCurrentPort("IsPortDamaged")->damaged;
}

void GetPortDamageRegion(Rect* r)
{
    *r = RequireCurrentPort("GetPortDamageRegion")->damageRegion;
}

void ClearPortDamage()
{
    GrafPtr port = RequireCurrentPort("ClearPortDamage");
    port->damaged = false;
    port->damageRegion = Rect{0, 0, 0, 0};
}

void DamagePortRegion(const Rect* r)
{
    // Kept inside the port so that the renderer never uploads pixels the port does not have.
    GrafPtr port = RequireCurrentPort("DamagePortRegion");
    DamageRect(port, ClipToPortRect(*port, r->left, r->top, r->right, r->bottom));
}
