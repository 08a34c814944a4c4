// The fixed-function state of the WebGL back end: capabilities, matrix stacks,
// lights, fog, colour and client arrays. Nothing here draws; WebGLDraw.cpp reads it.
#include "render/webgl/WebGLInternal.h"

#include <cmath>
#include <cstring>

namespace WebGL {

namespace {

// Records GL 1.x state calls in this single instance and forwards to the real GL only those that
// GLES understands itself. Matrix calls act on the top of the stack that matrixMode selects, while
// lights and matrix queries name their stack directly. The calls into glEnable, glHint and the
// like need the real names: with the shim's macros active, WebGL_Enable would call itself without
// end. Order matters as in GL, since a light direction is transformed by the model-view matrix
// current at that moment.
State gState;

// Sets an emulated capability; false when GLES knows the capability itself.
bool SetEmulatedCapability(GLenum cap, bool enable)
{
    switch (cap) {
    case kLighting: gState.lighting = enable; return true;
    case kFog: gState.fog = enable; return true;
    case kAlphaTest: gState.alphaTest = enable; return true;
    case kColorMaterial: gState.colorMaterial = enable; return true;
    // GLES 2 does not accept this name as a capability, so it is kept here and reported as
    // handled.
    case GL_TEXTURE_2D: gState.texture2D = enable; return true;
    case kNormalize: return true;  // normals are always normalized in the shader
    default: break;
    }
    // GL 1.x guarantees eight lights but only kMaxLights are stored. Light 5 (0x4005) returns true
    // without any change, which keeps the unknown name away from the real glEnable.
    if (cap >= kLight0 && cap < kLight0 + 8) {
        if (cap < kLight0 + kMaxLights)
            gState.lights[cap - kLight0].enabled = enable;
        return true;
    }
    return false;
}

ClientArray* ArrayFor(GLenum array)
{
    switch (array) {
    case kVertexArray: return &gState.vertices;
    case kNormalArray: return &gState.normals;
    case kColorArray: return &gState.colors;
    case kTexCoordArray: return &gState.texCoords;
    // Null tells the client-state calls to ignore an array that is not emulated.
    default: return nullptr;
    }
}

void SetPointer(ClientArray& array, GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    // The enabled flag is left alone, so a pointer may be set before or after its array is
    // enabled.
    array.size = size;
    array.type = type;
    array.stride = stride;
    array.pointer = pointer;
}

}  // namespace

Matrix Identity()
{
    return Matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix Multiply(const Matrix& a, const Matrix& b)
{
    // The product is built in a separate matrix, so a caller may assign the result back to one of
    // the operands.
    Matrix r{};
    for (int col = 0; col < 4; col++)
        for (int row = 0; row < 4; row++) {
            // Element (row, col) lies at col * 4 + row. For col 3, row 0 this gives r[12] =
            // a[0]*b[12] + a[4]*b[13] + a[8]*b[14] + a[12]*b[15].
            float sum = 0;
            for (int k = 0; k < 4; k++)
                sum += a[k * 4 + row] * b[col * 4 + k];
            r[col * 4 + row] = sum;
        }
    return r;
}

State& CurrentState()
{
    return gState;
}

std::vector<Matrix>& CurrentStack()
{
    switch (gState.matrixMode) {
    case kProjection: return gState.projection;
    case kTexture: return gState.texture;
    // An unrecognized mode falls back to the model-view stack, so callers get a usable stack for
    // every mode value.
    default: return gState.modelView;
    }
}

}  // namespace WebGL

using namespace WebGL;

extern "C" {

void WebGL_Enable(GLenum cap)
{
    if (!SetEmulatedCapability(cap, true))
        glEnable(cap);
}

void WebGL_Disable(GLenum cap)
{
    if (!SetEmulatedCapability(cap, false))
        glDisable(cap);
}

void WebGL_Hint(GLenum target, GLenum mode)
{
    if (target != kFogHint)  // fog is always computed per fragment
        glHint(target, mode);
}

void WebGL_MatrixMode(GLenum mode)
{
    gState.matrixMode = mode;
}

void WebGL_PushMatrix()
{
    std::vector<Matrix>& stack = CurrentStack();
    // Pushing may move the storage, so references to a matrix taken before this call must not be
    // used afterwards.
    stack.push_back(stack.back());
}

void WebGL_PopMatrix()
{
    std::vector<Matrix>& stack = CurrentStack();
    // The last matrix stays, so an unmatched pop does nothing and back() remains valid.
    if (stack.size() > 1)
        stack.pop_back();
}

void WebGL_LoadIdentity()
{
    CurrentStack().back() = Identity();
}

void WebGL_LoadMatrixf(const GLfloat* m)
{
    // Reads 16 floats in column-major order, the same layout as Matrix, so no transposing is
    // needed.
    std::memcpy(CurrentStack().back().data(), m, sizeof(Matrix));
}

void WebGL_MultMatrixf(const GLfloat* m)
{
    Matrix b;
    std::memcpy(b.data(), m, sizeof(Matrix));
    Matrix& top = CurrentStack().back();
    // The new matrix goes on the right, so it acts on vertices before the transforms already on
    // the stack.
    top = Multiply(top, b);
}

void WebGL_Ortho(double left, double right, double bottom, double top, double zNear, double zFar)  // GLES has no GLdouble
{
    Matrix o = Identity();
    // Each pair of planes must differ, as their difference is the divisor. With left 0 and right
    // 640, o[0] is 0.003125 and o[12] is -1, so x = 0 maps to -1 and x = 640 to 1.
    o[0] = float(2.0 / (right - left));
    o[5] = float(2.0 / (top - bottom));
    o[10] = float(-2.0 / (zFar - zNear));
    o[12] = float(-(right + left) / (right - left));
    o[13] = float(-(top + bottom) / (top - bottom));
    o[14] = float(-(zFar + zNear) / (zFar - zNear));
    Matrix& current = CurrentStack().back();
    current = Multiply(current, o);
}

void WebGL_GetFloatv(GLenum name, GLfloat* out)
{
    // The two emulated matrices exist only on the CPU side and fill 16 floats in out; other names
    // go to the real GL.
    if (name == kModelViewMatrix)
        std::memcpy(out, gState.modelView.back().data(), sizeof(Matrix));
    else if (name == kProjectionMatrix)
        std::memcpy(out, gState.projection.back().data(), sizeof(Matrix));
    else
        glGetFloatv(name, out);
}

void WebGL_Lightfv(GLenum light, GLenum name, const GLfloat* v)
{
    if (light < kLight0 || light >= kLight0 + kMaxLights)
        return;
    Light& l = gState.lights[light - kLight0];
    switch (name) {
    case kPosition: {
        // GL keeps a light's position in eye space, through the model-view current
        // when it is set; only directional lights (w = 0) are used.
        const Matrix& m = gState.modelView.back();
        float d[3];
        // Only the upper 3x3 part is applied, since a direction must not be moved by the
        // translation in m[12] to m[14].
        for (int i = 0; i < 3; i++)
            d[i] = m[0 * 4 + i] * v[0] + m[1 * 4 + i] * v[1] + m[2 * 4 + i] * v[2];
        float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // A zero vector cannot be normalized, so the previous direction stays. A transformed (0,
        // 3, 4) has length 5 and is stored as (0, 0.6, 0.8), which also removes any uniform scale
        // of the model-view.
        if (length > 0)
            for (int i = 0; i < 3; i++)
                l.direction[i] = d[i] / length;
        break;
    }
    // Copies three floats, so the alpha the caller passes as the fourth is dropped here and for
    // diffuse.
    case kAmbient: std::memcpy(l.ambient, v, sizeof l.ambient); break;
    case kDiffuse: std::memcpy(l.diffuse, v, sizeof l.diffuse); break;
    default: break;
    }
}

void WebGL_LightModelfv(GLenum name, const GLfloat* v)
{
    if (name == kLightModelAmbient)
        std::memcpy(gState.sceneAmbient, v, sizeof gState.sceneAmbient);
}

void WebGL_Fogi(GLenum, GLint)
{
    // Linear fog is the only mode the renderer uses.
}

void WebGL_Fogf(GLenum name, GLfloat value)
{
    if (name == kFogStart)
        gState.fogStart = value;
    else if (name == kFogEnd)
        gState.fogEnd = value;
}

void WebGL_Fogfv(GLenum name, const GLfloat* v)
{
    // Unlike the light colours, all four components are copied, so v must hold four floats.
    if (name == kFogColor)
        std::memcpy(gState.fogColor, v, sizeof gState.fogColor);
}

void WebGL_Color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    gState.color[0] = r;
    gState.color[1] = g;
    gState.color[2] = b;
    gState.color[3] = a;
}

void WebGL_ColorMaterial(GLenum, GLenum)
{
    // Colour material always tracks ambient and diffuse, as the renderer sets it.
}

void WebGL_AlphaFunc(GLenum func, GLclampf ref)
{
    gState.alphaFunc = func;
    gState.alphaRef = ref;
}

void WebGL_EnableClientState(GLenum array)
{
    if (ClientArray* a = ArrayFor(array))
        a->enabled = true;
}

void WebGL_DisableClientState(GLenum array)
{
    if (ClientArray* a = ArrayFor(array))
        a->enabled = false;
}

void WebGL_VertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
    SetPointer(gState.vertices, size, type, stride, pointer);
}

void WebGL_NormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer)
{
    // The GL call has no size argument because a normal has three components, so 3 is filled in.
    SetPointer(gState.normals, 3, type, stride, pointer);
}

void WebGL_ColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
    SetPointer(gState.colors, size, type, stride, pointer);
}

void WebGL_TexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
    SetPointer(gState.texCoords, size, type, stride, pointer);
}

void WebGL_PixelStorei(GLenum name, GLint value)
{
    // GLES 2 has no row length. The texture conversion uses it to step between source rows: with
    // 256 set, a 64 pixel wide upload advances 256 pixels per row, and 0 means rows as wide as the
    // upload.
    if (name == kUnpackRowLength)
        gState.unpackRowLength = value;  // applied while converting uploads
    else
        glPixelStorei(name, value);
}

}  // extern "C"
