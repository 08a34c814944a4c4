// The fixed-function state the WebGL back end keeps on the CPU side, and the GL 1.x
// names it emulates (the browser's GLES 2 headers lack them).
#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <vector>

namespace WebGL {

// Supplies the numeric names of GL 1.x capabilities, arrays, matrices and pixel formats, and one
// State that stands in for what a fixed-function driver would remember. The state calls write into
// it directly or through CurrentStack, and texture uploads read the row length back through
// CurrentState. The member defaults are what applies until the matching call is made.
constexpr GLenum kAlphaTest = 0x0BC0;
constexpr GLenum kColorMaterial = 0x0B57;
constexpr GLenum kFog = 0x0B60;
constexpr GLenum kLighting = 0x0B50;
constexpr GLenum kNormalize = 0x0BA1;
constexpr GLenum kLight0 = 0x4000;
constexpr GLenum kVertexArray = 0x8074;
constexpr GLenum kNormalArray = 0x8075;
constexpr GLenum kColorArray = 0x8076;
constexpr GLenum kTexCoordArray = 0x8078;
constexpr GLenum kModelView = 0x1700;
constexpr GLenum kProjection = 0x1701;
constexpr GLenum kTexture = 0x1702;
constexpr GLenum kModelViewMatrix = 0x0BA6;
constexpr GLenum kProjectionMatrix = 0x0BA7;
constexpr GLenum kAmbient = 0x1200;
constexpr GLenum kDiffuse = 0x1201;
constexpr GLenum kPosition = 0x1203;
constexpr GLenum kLightModelAmbient = 0x0B53;
constexpr GLenum kFogStart = 0x0B63;
constexpr GLenum kFogEnd = 0x0B64;
constexpr GLenum kFogColor = 0x0B66;
constexpr GLenum kFogHint = 0x0C54;
constexpr GLenum kBGRA = 0x80E1;
constexpr GLenum kUnsignedInt8888 = 0x8035;
constexpr GLenum kUnsignedInt8888Rev = 0x8367;
constexpr GLenum kUnsignedShort1555Rev = 0x8366;
constexpr GLenum kUnpackRowLength = 0x0CF2;

// Light names past this limit have no slot: 0x4004 is accepted when enabled or disabled but
// changes nothing.
constexpr int kMaxLights = 4;

using Matrix = std::array<float, 16>;  // column-major, as GL keeps it

Matrix Identity();
// With column vectors the product applies b first, then a.
Matrix Multiply(const Matrix& a, const Matrix& b);  // a * b

struct Light {
    bool enabled = false;
    float direction[3] = {0, 0, 1};  // eye space, unit length
    float ambient[3] = {0, 0, 0};
    float diffuse[3] = {0, 0, 0};
};

// Describes memory the caller owns; nothing is copied, so the data must stay valid until it is
// read.
struct ClientArray {
    bool enabled = false;
    GLint size = 4;
    GLenum type = GL_FLOAT;
    GLsizei stride = 0;
    const void* pointer = nullptr;
};

struct State {
    // Each stack starts with one matrix and must not become empty, because the current matrix is
    // taken with back().
    std::vector<Matrix> modelView{Identity()};
    std::vector<Matrix> projection{Identity()};
    std::vector<Matrix> texture{Identity()};
    GLenum matrixMode = kModelView;

    bool lighting = false;
    bool fog = false;
    bool alphaTest = false;
    bool colorMaterial = false;
    bool texture2D = false;
    std::array<Light, kMaxLights> lights;
    float sceneAmbient[3] = {0.2f, 0.2f, 0.2f};

    float fogStart = 0, fogEnd = 1;
    float fogColor[4] = {0, 0, 0, 0};
    GLenum alphaFunc = GL_ALWAYS;
    float alphaRef = 0;
    float color[4] = {1, 1, 1, 1};

    ClientArray vertices, normals, colors, texCoords;
    GLint unpackRowLength = 0;
};

State& CurrentState();
// The choice follows matrixMode at the time of the call, so fetch the stack again after a mode
// change.
std::vector<Matrix>& CurrentStack();

}  // namespace WebGL
