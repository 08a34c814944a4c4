// Texture uploads for WebGL, which lacks GL's BGRA packed formats and row length:
// the renderer's 16-bit 1-5-5-5 pixels become 5-5-5-1 and its 32-bit ARGB bytes RGBA,
// converted on upload. Textures the renderer asks to be RGB get opaque alpha, as GL
// ignores the alpha of an RGB texture.
#include "render/webgl/WebGLInternal.h"

#include <cstdint>
#include <cstring>
#include <unordered_set>

namespace WebGL {

namespace {

// Textures created as RGB, whose later partial uploads must stay opaque too.
std::unordered_set<GLuint> gOpaqueTextures;

GLuint BoundTexture()
{
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return GLuint(name);
}

bool IsConverted(GLenum format, GLenum type)
{
    return format == kBGRA && (type == kUnsignedShort1555Rev || type == kUnsignedInt8888 || type == kUnsignedInt8888Rev);
}

GLenum UploadType(GLenum type)
{
    return type == kUnsignedShort1555Rev ? GL_UNSIGNED_SHORT_5_5_5_1 : GL_UNSIGNED_BYTE;
}

// Converts a width x height block whose rows lie rowLength pixels apart.
std::vector<uint8_t> Convert(GLenum type, GLsizei width, GLsizei height, GLint rowLength, const void* pixels,
                             bool opaque)
{
    const size_t stride = size_t(rowLength > 0 ? rowLength : width);
    std::vector<uint8_t> out;
    if (type == kUnsignedShort1555Rev) {
        out.resize(size_t(width) * size_t(height) * 2);
        auto* dst = reinterpret_cast<uint16_t*>(out.data());
        const auto* src = static_cast<const uint16_t*>(pixels);
        const uint16_t alpha = opaque ? 1 : 0;
        for (GLsizei y = 0; y < height; y++)
            for (GLsizei x = 0; x < width; x++) {
                const uint16_t p = src[size_t(y) * stride + size_t(x)];
                *dst++ = uint16_t(((p & 0x7FFF) << 1) | (p >> 15) | alpha);
            }
        return out;
    }
    out.resize(size_t(width) * size_t(height) * 4);
    uint8_t* dst = out.data();
    const auto* src = static_cast<const uint8_t*>(pixels);
    // 8-8-8-8 BGRA is A, R, G, B in memory on a little-endian machine; the REV form is B, G, R, A.
    const bool rev = type == kUnsignedInt8888Rev;
    for (GLsizei y = 0; y < height; y++) {
        const uint8_t* row = src + size_t(y) * stride * 4;
        for (GLsizei x = 0; x < width; x++, row += 4, dst += 4) {
            dst[0] = rev ? row[2] : row[1];
            dst[1] = rev ? row[1] : row[2];
            dst[2] = rev ? row[0] : row[3];
            dst[3] = opaque ? 255 : (rev ? row[3] : row[0]);
        }
    }
    return out;
}

}  // namespace

}  // namespace WebGL

using namespace WebGL;

extern "C" {

void WebGL_TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                      GLenum format, GLenum type, const GLvoid* pixels)
{
    if (!IsConverted(format, type)) {
        glTexImage2D(target, level, GLint(format), width, height, border, format, type, pixels);
        return;
    }
    const bool opaque = internalFormat == GL_RGB;
    const GLuint texture = BoundTexture();
    if (opaque)
        gOpaqueTextures.insert(texture);
    else
        gOpaqueTextures.erase(texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, type == kUnsignedShort1555Rev ? 2 : 4);
    if (!pixels) {
        glTexImage2D(target, level, GL_RGBA, width, height, border, GL_RGBA, UploadType(type), nullptr);
        return;
    }
    const std::vector<uint8_t> converted = Convert(type, width, height, CurrentState().unpackRowLength, pixels, opaque);
    glTexImage2D(target, level, GL_RGBA, width, height, border, GL_RGBA, UploadType(type), converted.data());
}

void WebGL_TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                         GLenum type, const GLvoid* pixels)
{
    if (!IsConverted(format, type)) {
        glTexSubImage2D(target, level, x, y, width, height, format, type, pixels);
        return;
    }
    if (!pixels || width <= 0 || height <= 0)
        return;
    const bool opaque = gOpaqueTextures.count(BoundTexture()) != 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, type == kUnsignedShort1555Rev ? 2 : 4);
    const std::vector<uint8_t> converted = Convert(type, width, height, CurrentState().unpackRowLength, pixels, opaque);
    glTexSubImage2D(target, level, x, y, width, height, GL_RGBA, UploadType(type), converted.data());
}

}  // extern "C"
