// Draws the renderer's client arrays with one shader that reproduces the
// fixed-function subset it uses: per-vertex lighting (scene ambient plus up to four
// directional lights, colour material), modulated texturing, alpha test and linear fog.
#include "render/webgl/WebGLInternal.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace WebGL {

namespace {

// Lighting is computed in eye space, and light directions must already be there. Without colour
// material, GL's default material values 0.2 and 0.8 apply. The array size 4 has to agree with
// kMaxLights, which sets how many entries SetUniforms uploads. Fog distance is the depth along the
// view axis, not the distance to the eye.
const char* const kVertexShader = R"(
attribute vec4 aPosition;
attribute vec3 aNormal;
attribute vec4 aColor;
attribute vec2 aTexCoord;
uniform mat4 uModelView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform bool uLighting;
uniform bool uColorMaterial;
uniform vec3 uSceneAmbient;
uniform vec3 uLightDirection[4];
uniform vec3 uLightAmbient[4];
uniform vec3 uLightDiffuse[4];
varying vec4 vColor;
varying vec2 vTexCoord;
varying float vFogDistance;
void main() {
    vec4 eye = uModelView * aPosition;
    gl_Position = uProjection * eye;
    vFogDistance = abs(eye.z);
    vTexCoord = aTexCoord;
    if (uLighting) {
        vec4 ambient = uColorMaterial ? aColor : vec4(0.2, 0.2, 0.2, 1.0);
        vec4 diffuse = uColorMaterial ? aColor : vec4(0.8, 0.8, 0.8, 1.0);
        vec3 n = normalize(uNormalMatrix * aNormal);
        vec3 c = uSceneAmbient * ambient.rgb;
        for (int i = 0; i < 4; i++)
            c += uLightAmbient[i] * ambient.rgb + max(dot(n, uLightDirection[i]), 0.0) * uLightDiffuse[i] * diffuse.rgb;
        vColor = clamp(vec4(c, diffuse.a), 0.0, 1.0);
    } else {
        vColor = clamp(aColor, 0.0, 1.0);
    }
}
)";

// The uAlphaFunc codes are those returned by AlphaFuncCode, with 0 letting everything through. The
// alpha test sees the textured colour before fog, and fog changes only rgb. With fog from 1206 to
// 3000, a fragment at 2103 has f = 897 / 1794 = 0.5, an even mix.
const char* const kFragmentShader = R"(
precision highp float;
uniform sampler2D uTexture;
uniform bool uTexturing;
uniform int uAlphaFunc;
uniform float uAlphaRef;
uniform bool uFog;
uniform float uFogStart;
uniform float uFogEnd;
uniform vec3 uFogColor;
varying vec4 vColor;
varying vec2 vTexCoord;
varying float vFogDistance;
void main() {
    vec4 c = vColor;
    if (uTexturing)
        c *= texture2D(uTexture, vTexCoord);
    if (uAlphaFunc == 1 && !(c.a > uAlphaRef)) discard;
    if (uAlphaFunc == 2 && !(c.a >= uAlphaRef)) discard;
    if (uAlphaFunc == 3 && !(c.a < uAlphaRef)) discard;
    if (uFog) {
        float f = clamp((uFogEnd - vFogDistance) / (uFogEnd - uFogStart), 0.0, 1.0);
        c.rgb = mix(uFogColor, c.rgb, f);
    }
    gl_FragColor = c;
}
)";

// Serves both as attribute location and as index into gArrayBuffers.
enum Attribute : GLuint { kAttrPosition = 0, kAttrNormal, kAttrColor, kAttrTexCoord, kAttrCount };

struct Uniforms {
    GLint modelView, projection, normalMatrix, lighting, colorMaterial, sceneAmbient;
    GLint lightDirection, lightAmbient, lightDiffuse;
    GLint texture, texturing, alphaFunc, alphaRef, fog, fogStart, fogEnd, fogColor;
};

// Zero until the first draw creates the program, which also marks the buffers below as not yet
// generated.
GLuint gProgram = 0;
Uniforms gU;
GLuint gArrayBuffers[kAttrCount];
GLuint gIndexBuffer = 0;

GLuint Compile(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // A failed compile is reported with the driver's log, cut to fit the buffer.
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("WebGL shader: ") + log);
    }
    return shader;
}

void CreateProgram()
{
    gProgram = glCreateProgram();
    glAttachShader(gProgram, Compile(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(gProgram, Compile(GL_FRAGMENT_SHADER, kFragmentShader));
    // Locations take effect only at the next link, so they must be bound before glLinkProgram.
    glBindAttribLocation(gProgram, kAttrPosition, "aPosition");
    glBindAttribLocation(gProgram, kAttrNormal, "aNormal");
    glBindAttribLocation(gProgram, kAttrColor, "aColor");
    glBindAttribLocation(gProgram, kAttrTexCoord, "aTexCoord");
    glLinkProgram(gProgram);
    GLint ok = 0;
    glGetProgramiv(gProgram, GL_LINK_STATUS, &ok);
    if (!ok)
        throw std::runtime_error("WebGL: the shader program does not link");
    // glUniform calls act on the program in use, so this has to precede setting the sampler below.
    glUseProgram(gProgram);

    auto u = [](const char* name) { return glGetUniformLocation(gProgram, name); };
    // Filled by position: the order here must match the field order of Uniforms exactly. For an
    // array, the bare name gives the location of its first element, from which the whole array is
    // set.
    gU = Uniforms{u("uModelView"),   u("uProjection"),        u("uNormalMatrix"),  u("uLighting"),
                  u("uColorMaterial"), u("uSceneAmbient"),    u("uLightDirection"), u("uLightAmbient"),
                  u("uLightDiffuse"), u("uTexture"),          u("uTexturing"),     u("uAlphaFunc"),
                  u("uAlphaRef"),     u("uFog"),              u("uFogStart"),      u("uFogEnd"),
                  u("uFogColor")};
    // The shader samples from texture unit 0, and nothing here changes that later.
    glUniform1i(gU.texture, 0);
    glGenBuffers(kAttrCount, gArrayBuffers);
    glGenBuffers(1, &gIndexBuffer);
}

// The inverse transpose of the model-view's upper 3 x 3, which carries normals to eye space.
void NormalMatrix(const Matrix& m, float out[9])
{
    // The letters a to i take the matrix row by row, while m is stored by columns, hence the steps
    // of 4.
    const float a = m[0], b = m[4], c = m[8];
    const float d = m[1], e = m[5], f = m[9];
    const float g = m[2], h = m[6], i = m[10];
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    // A flattened model-view has determinant 0; dividing by 1 instead keeps infinities out of the
    // normals. For a stretch of 2 along x the cofactors are 1, 2, 2 and the determinant 2, giving
    // 0.5, 1, 1.
    float det = a * A + b * B + c * C;
    if (det == 0)
        det = 1;
    // The cofactors over the determinant are the inverse transpose.
    const float cof[9] = {A, B, C, D, E, F, G, H, I};
    // Row r, column c of the inverse transpose is cof[r * 3 + c]; column-major storage.
    for (int r = 0; r < 3; r++)
        for (int col = 0; col < 3; col++)
            out[col * 3 + r] = cof[r * 3 + col] / det;
}

size_t TypeSize(GLenum type)
{
    switch (type) {
    case GL_UNSIGNED_BYTE:
    case GL_BYTE: return 1;
    case GL_UNSIGNED_SHORT:
    case GL_SHORT: return 2;
    // Covers GL_FLOAT and the other four-byte types.
    default: return 4;
    }
}

// Copies the first vertexCount elements of a client array into its buffer.
void BindArray(Attribute attr, const ClientArray& array, size_t vertexCount)
{
    // A disabled attribute reads the constant value that WebGL_DrawElements sets for it.
    if (!array.enabled || !array.pointer) {
        glDisableVertexAttribArray(attr);
        return;
    }
    const size_t element = size_t(array.size) * TypeSize(array.type);
    // A stride of 0 means tightly packed elements, as in GL.
    const size_t stride = array.stride ? size_t(array.stride) : element;
    glBindBuffer(GL_ARRAY_BUFFER, gArrayBuffers[attr]);
    // The last element is counted without its stride padding, so nothing past the client array is
    // read: 4 vertices of 12 bytes at stride 32 upload 3 * 32 + 12 = 108 bytes. vertexCount must
    // be at least 1, which VertexCount guarantees.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr((vertexCount - 1) * stride + element), array.pointer, GL_STREAM_DRAW);
    glEnableVertexAttribArray(attr);
    // Integer data is scaled to the unit range, so a colour byte of 255 arrives in the shader as
    // 1.0.
    const GLboolean normalized = array.type == GL_FLOAT ? GL_FALSE : GL_TRUE;
    glVertexAttribPointer(attr, array.size, array.type, normalized, GLsizei(stride), nullptr);
}

// Maps the comparison to the codes the fragment shader tests. Comparisons other than these three
// give 0, which discards nothing.
int AlphaFuncCode(const State& s)
{
    if (!s.alphaTest)
        return 0;
    switch (s.alphaFunc) {
    case GL_GREATER: return 1;
    case GL_GEQUAL: return 2;
    case GL_LESS: return 3;
    default: return 0;
    }
}

void SetUniforms(const State& s)
{
    const Matrix& mv = s.modelView.back();
    glUniformMatrix4fv(gU.modelView, 1, GL_FALSE, mv.data());
    glUniformMatrix4fv(gU.projection, 1, GL_FALSE, s.projection.back().data());
    glUniform1i(gU.lighting, s.lighting);
    // The lighting uniforms keep older values while lighting is off, since the shader reads them
    // only in its lit branch.
    if (s.lighting) {
        float normal[9];
        NormalMatrix(mv, normal);
        glUniformMatrix3fv(gU.normalMatrix, 1, GL_FALSE, normal);
        glUniform1i(gU.colorMaterial, s.colorMaterial);
        glUniform3fv(gU.sceneAmbient, 1, s.sceneAmbient);
        float direction[kMaxLights * 3], ambient[kMaxLights * 3], diffuse[kMaxLights * 3];
        for (int i = 0; i < kMaxLights; i++) {
            const Light& l = s.lights[i];
            for (int k = 0; k < 3; k++) {
                direction[i * 3 + k] = l.direction[k];
                // The shader adds up all its lights without an enabled flag, so a disabled one is
                // sent as black.
                ambient[i * 3 + k] = l.enabled ? l.ambient[k] : 0.0f;
                diffuse[i * 3 + k] = l.enabled ? l.diffuse[k] : 0.0f;
            }
        }
        glUniform3fv(gU.lightDirection, kMaxLights, direction);
        glUniform3fv(gU.lightAmbient, kMaxLights, ambient);
        glUniform3fv(gU.lightDiffuse, kMaxLights, diffuse);
    }
    // Without texture coordinates, every fragment would sample the same texel, so texturing is
    // turned off instead.
    glUniform1i(gU.texturing, s.texture2D && s.texCoords.enabled);
    glUniform1i(gU.alphaFunc, AlphaFuncCode(s));
    glUniform1f(gU.alphaRef, s.alphaRef);
    glUniform1i(gU.fog, s.fog);
    if (s.fog) {
        glUniform1f(gU.fogStart, s.fogStart);
        glUniform1f(gU.fogEnd, s.fogEnd);
        glUniform3fv(gU.fogColor, 1, s.fogColor);
    }
}

// Draw calls give no vertex count, so it comes from the highest index: 0, 2, 5 need 6 vertices.
// The result is at least 1.
template <class Index>
size_t VertexCount(const void* indices, GLsizei count)
{
    const Index* p = static_cast<const Index*>(indices);
    Index highest = 0;
    for (GLsizei i = 0; i < count; i++)
        if (p[i] > highest)
            highest = p[i];
    return size_t(highest) + 1;
}

}  // namespace

}  // namespace WebGL

using namespace WebGL;

extern "C" void WebGL_DrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
    if (count <= 0 || !indices)
        return;
    // Creation waits for the first real draw, when a context has to be current anyway.
    if (!gProgram)
        CreateProgram();
    State& s = CurrentState();
    // Without positions there is nothing to draw, and the index scan and uploads are spared.
    if (!s.vertices.enabled || !s.vertices.pointer)
        return;

    // Indices are read as 8-bit or 16-bit values according to type.
    const size_t vertexCount =
        type == GL_UNSIGNED_BYTE ? VertexCount<uint8_t>(indices, count) : VertexCount<uint16_t>(indices, count);

    glUseProgram(gProgram);
    SetUniforms(s);
    BindArray(kAttrPosition, s.vertices, vertexCount);
    // Normals matter only for lighting, so an unlit draw passes an empty array, which disables the
    // attribute and skips the upload.
    BindArray(kAttrNormal, s.lighting ? s.normals : ClientArray{}, vertexCount);
    if (!s.lighting || !s.normals.enabled)
        glVertexAttrib3f(kAttrNormal, 0, 0, 1);  // GL's current normal
    BindArray(kAttrColor, s.colors, vertexCount);
    // Without a colour array all vertices take the state's current colour, as in fixed-function
    // GL.
    if (!s.colors.enabled)
        glVertexAttrib4fv(kAttrColor, s.color);
    BindArray(kAttrTexCoord, s.texCoords, vertexCount);
    if (!s.texCoords.enabled)
        glVertexAttrib2f(kAttrTexCoord, 0, 0);

    // WebGL takes indices from a buffer rather than client memory, so they are copied for each
    // draw and the null pointer below means offset 0. Copying anew also lets callers change their
    // arrays between draws.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(size_t(count) * TypeSize(type)), indices, GL_STREAM_DRAW);
    glDrawElements(mode, count, type, nullptr);
}
