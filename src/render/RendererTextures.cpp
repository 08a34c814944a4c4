/*
 * Uploads GL textures and records, by name, which of them lack an alpha channel.
 * Render_LoadTexture creates and fills a texture and notes its format; Render_TextureHasAlpha
 * answers from that note, and Render_DeleteTexture clears it. Render_Load3DMFTextures sends a
 * metafile's pixmaps through the same loader and writes the resulting names into the meshes that
 * refer to them. Loading and deleting need a current GL context.
 */
#include "render/RendererInternal.h"

#include "app/Alerts.h"
#include "frontend/Prefs.h"
#include "render/RendererStateCache.h"
#include "toolbox/Q3MetaFile.h"

#include <vector>

namespace {

// Indexed by texture name: 1 when its internal format has no alpha channel. Grows at
// load time only.
std::vector<uint8_t> gTextureIsOpaque;

// Formats not listed count as having alpha, so an unfamiliar one is never taken for opaque.
bool FormatHasAlpha(GLenum internalFormat)
{
    switch (internalFormat) {
    case GL_RGB:
    case GL_RGB8:
    case GL_RGB5:
    case GL_LUMINANCE:
    case 3:
        return false;
    default:
        return true;
    }
}

void RememberFormat(GLuint textureName, GLenum internalFormat)
{
    // The extra 64 entries spare a resize for each new name: name 100 with a table of 70 gives 164
    // entries, the added ones 0, meaning not known to be opaque.
    if (textureName >= gTextureIsOpaque.size())
        gTextureIsOpaque.resize(size_t(textureName) + 64, 0);
    gTextureIsOpaque[textureName] = !FormatHasAlpha(internalFormat);
}

}  // namespace

bool Render_TextureHasAlpha(GLuint textureName)
{
    // Name 0 and names beyond the table report alpha, the same cautious answer as for an unlisted
    // format.
    return textureName == 0 || textureName >= gTextureIsOpaque.size() || !gTextureIsOpaque[textureName];
}

GLuint Render_LoadTexture(GLenum internalFormat, int32_t width, int32_t height, GLenum bufferFormat,
                          GLenum bufferType, const GLvoid* pixels, int flags)
{
    GLuint textureName = 0;
    glGenTextures(1, &textureName);
    Render_CheckGLError("Render_LoadTexture", 326);

    // The parameter and upload calls below act on the bound texture, so binding has to come first.
    Render_BindTexture(textureName);
    Render_CheckGLError("Render_LoadTexture", 329);

    // No mipmaps: the filter setting applies to both directions.
    GLint filter = gGamePrefs.textureFiltering ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    if (flags & kRendererTextureFlags_ClampU)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    if (flags & kRendererTextureFlags_ClampV)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), width, height, 0, bufferFormat, bufferType, pixels);
    Render_CheckGLError("Render_LoadTexture", 350);
    RememberFormat(textureName, internalFormat);
    return textureName;
}

void Render_DeleteTexture(GLuint textureName)
{
    if (!textureName)
        return;
    glDeleteTextures(1, &textureName);
    // GL may hand this name out again, so the opaque mark must not outlive the texture.
    if (textureName < gTextureIsOpaque.size())
        gTextureIsOpaque[textureName] = 0;
    // GL unbinds a deleted texture; keep the cache in step.
    if (gState.boundTexture == textureName)
        gState.boundTexture = 0;
}

// textureNames needs room for numTextures entries; entry i belongs to texture i.
void Render_Load3DMFTextures(TQ3MetaFile* metaFile, GLuint* textureNames)
{
    for (int32_t i = 0; i < metaFile->numTextures; i++) {
        TQ3TextureShader* textureShader = &metaFile->textures[i];
        GAME_ASSERT_AT(textureShader->pixmap, 361);
        TQ3Pixmap* pixmap = textureShader->pixmap;

        GLenum internalFormat;
        int32_t texturingMode;
        switch (pixmap->pixelType) {
        case kQ3PixelTypeRGB16:
            internalFormat = GL_RGB;
            texturingMode = kQ3TexturingMode_Opaque;
            break;
        case kQ3PixelTypeARGB16:
            internalFormat = GL_RGBA;
            texturingMode = kQ3TexturingMode_AlphaTest;
            break;
        // If the alert returns, this texture is skipped: textureNames[i] is not written and its
        // meshes keep the name and mode they had.
        default:
            DoAlert("3DMF texture: Unsupported kQ3PixelType");
            continue;
        }

        // Both pixel types go up as 1-5-5-5 words. For RGB16 the GL_RGB internal format drops the
        // top bit, which would otherwise act as alpha.
        textureNames[i] = Render_LoadTexture(internalFormat, int32_t(pixmap->width), int32_t(pixmap->height),
                                             GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, pixmap->image, 0);

        for (int32_t m = 0; m < metaFile->numMeshes; m++) {
            TQ3TriMeshData* mesh = metaFile->meshes[m];
            if (mesh->textureIndex == i) {
                mesh->glTextureName = textureNames[i];
                mesh->texturingMode = texturingMode;
            }
        }
    }
}
GLuint gShadowGLTextureName = 0;
