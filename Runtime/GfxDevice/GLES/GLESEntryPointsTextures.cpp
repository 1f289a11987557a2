// The GL wrapper's textures and samplers: creation, storage, uploads, sampling parameters, mipmaps
// and the per-unit bindings, through the cache.
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLESIncludes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/TextureFormat.h"

// Textures are edited by borrowing the active unit: BindTextureForEdit copies the unit's slot and
// binds the texture, the edit runs, and RestoreTextureAfterEdit rebinds what was there. Binds go
// through BindTextureOnActiveUnit, which keeps m_TextureUnits in step with GL. Storage takes one
// of three routes: direct state access without any bind, immutable storage, or one image call per
// level. SetTextureSwizzle and the TexSubImage overload that takes a GL target bind nothing, so
// their caller must have the texture bound on the active unit.
#define GL_FN(name) Fn<decltype(&::name)>(kGLES_##name)

// ---- textures ----

void GLESEntryPoints::ActiveTexture(int unit)
{
    if (unit < 0 || unit >= kMaxTextureUnits)
        return;
    if (m_Caching && m_ActiveUnit == unit)
        return;
    GL_FN(glActiveTexture)(GL_TEXTURE0 + GLenum(unit));
    m_ActiveUnit = unit;
}

void GLESEntryPoints::BindTexture(int unit, uint32_t name, int dimension)
{
    ActiveTexture(unit);
    BindTextureOnActiveUnit(name, dimension);
}

void GLESEntryPoints::BindTextureOnActiveUnit(uint32_t name, int dimension)
{
    // After a reset to -1 no unit is selected, and -1 must not index m_TextureUnits below.
    if (m_ActiveUnit < 0)
        ActiveTexture(0);
    if (dimension < 0 || dimension > 4)
        return;
    uint32_t target = 0;
    if (!Translate(m_Tables.textureTargets[dimension], "texture dimension", dimension, target))
        return;
    // A slot remembers one name and one target, those of the last bind on the unit. Both must
    // match for the call to be skipped, so a bind to a different target goes to GL even with the
    // same name.
    TextureUnit& unit = m_TextureUnits[m_ActiveUnit];
    if (m_Caching && unit.valid && unit.name == name && unit.target == target)
        return;
    GL_FN(glBindTexture)(target, name);
    unit.name = name;
    unit.target = target;
    unit.dimension = dimension;
    unit.valid = true;
}

uint32_t GLESEntryPoints::GenTexture(int dimension)
{
    GLuint name = 0;
    // Direct state access calls need an object that already exists with its target, which
    // glCreateTextures provides. glGenTextures just reserves a name, and the object comes into
    // being at its first bind. On the first route a dimension without a GL target yields 0.
    if (m_Caps->gles.directStateAccess == 2 && dimension >= 0 && dimension <= 4)
    {
        uint32_t target = 0;
        if (Translate(m_Tables.textureTargets[dimension], "texture dimension", dimension, target))
            Fn<GLESCreateTexturesProc>(kGLES_glCreateTextures)(target, 1, &name);
        return name;
    }
    GL_FN(glGenTextures)(1, &name);
    return name;
}

// The name is returned even when AllocateTextureStorage refuses the request, so a non-zero result
// does not prove that there is storage.
uint32_t GLESEntryPoints::CreateTexture(int dimension, int levels, int format, bool sRGB, int width, int height, int depth, bool generateMips)
{
    const uint32_t name = GenTexture(dimension);
    AllocateTextureStorage(name, dimension, levels, format, sRGB, width, height, depth, generateMips);
    return name;
}

void GLESEntryPoints::AllocateTextureStorage(uint32_t name, int dimension, int levels, int format, bool sRGB, int width,
    int height, int depth, bool generateMips)
{
    // Storage is made for dimensions 2 and 3 alone, with at least one level; other requests are
    // logged and leave the texture untouched.
    if (format < 0 || format >= kGLESTextureFormatCount || (dimension != 2 && dimension != 3) || levels < 1)
    {
        ErrorString(Format("OpenGL ES: texture storage of dimension %d, format %d and %d levels cannot be allocated", dimension, format, levels));
        return;
    }
    const GLESFormatRow& row = m_Tables.formats[format];
    uint32_t internalFormat = 0, target = 0;
    // Both lookups come before the bind below, so a failure can return with nothing to restore.
    if (!Translate(sRGB ? row.sRGB : row.linear, "texture format", format, internalFormat)
        || !Translate(m_Tables.textureTargets[dimension], "texture dimension", dimension, target))
        return;
    const GraphicsCapsGLES& g = m_Caps->gles;

    // These calls name the texture directly, so the active unit and its cached slot stay as they
    // are.
    if (g.directStateAccess == 2)
    {
        if (dimension == 2)
            Fn<GLESTextureStorage2DProc>(kGLES_glTextureStorage2D)(name, levels, internalFormat, width, height);
        else
            Fn<GLESTextureStorage3DProc>(kGLES_glTextureStorage3D)(name, levels, internalFormat, width, height, depth);
        auto parameter = Fn<GLESTextureParameteriProc>(kGLES_glTextureParameteri);
        parameter(name, GL_TEXTURE_BASE_LEVEL, 0);
        // The last level is an index, not a count: 5 levels give 4.
        parameter(name, GL_TEXTURE_MAX_LEVEL, levels - 1);
        // With one level there is no chain to choose from, so a filter without mipmaps is used.
        parameter(name, GL_TEXTURE_MIN_FILTER, levels == 1 ? GL_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
        parameter(name, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        parameter(name, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        parameter(name, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (m_Caps->has3DTextures)
            parameter(name, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        if (generateMips)
            Fn<GLESGenerateTextureMipmapProc>(kGLES_glGenerateTextureMipmap)(name);
        return;
    }

    const TextureUnit previous = BindTextureForEdit(name, dimension);
    if (g.hasTextureStorage)
    {
        if (dimension == 2)
            GL_FN(glTexStorage2D)(target, levels, internalFormat, width, height);
        else
            GL_FN(glTexStorage3D)(target, levels, internalFormat, width, height, depth);
    }
    else
    {
        const bool compressed = IsCompressedTextureFormat(format);
        for (int level = 0; level < levels; ++level)
        {
            // Each level halves the size, rounding down, and stops at 1: an 8x2 texture with 4
            // levels gets 8x2, 4x1, 2x1 and 1x1. Without the clamp the third level would have
            // height 0.
            const int w = std::max(width >> level, 1), h = std::max(height >> level, 1), d = std::max(depth >> level, 1);
            // The byte size is required even with null data, because GL checks it against the
            // format and the dimensions.
            if (dimension == 2 && compressed)
                GL_FN(glCompressedTexImage2D)(target, level, internalFormat, w, h, 0, GLsizei(GetMipLevelSize(w, h, format)), nullptr);
            else if (dimension == 2)
                GL_FN(glTexImage2D)(target, level, GLint(internalFormat), w, h, 0, row.format, row.type, nullptr);
            else if (!compressed)
                GL_FN(glTexImage3D)(target, level, GLint(internalFormat), w, h, d, 0, row.format, row.type, nullptr);
        }
    }
    // GL's default maximum level is 1000, so a mutable texture with a shorter chain would count as
    // incomplete under a mipmap filter.
    if (g.hasTextureMaxLevel)
    {
        GL_FN(glTexParameteri)(target, GL_TEXTURE_BASE_LEVEL, 0);
        GL_FN(glTexParameteri)(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    }
    if (generateMips)
        GL_FN(glGenerateMipmap)(target);
    // The texture is still bound on the active unit, so with caching on this causes no second
    // bind. It must run before the restore below.
    SetTextureSamplerParams(name, dimension, 0, 1, 0, 0.0f, false);
    RestoreTextureAfterEdit(previous);
}

// Updates a region of a named texture and puts the unit's earlier binding back. dataSize is passed
// on for compressed formats; for the others GL works out the size from the region, the type and
// the unpack alignment.
void GLESEntryPoints::TexSubImage(uint32_t name, int dimension, int level, int format, int x, int y, int z, int width,
    int height, int depth, size_t dataSize, const void* data)
{
    if (format < 0 || format >= kGLESTextureFormatCount || dimension < 0 || dimension > 4)
        return;
    const GLESFormatRow& row = m_Tables.formats[format];
    uint32_t target = 0, externalFormat = 0;
    if (!Translate(m_Tables.textureTargets[dimension], "texture dimension", dimension, target))
        return;
    const TextureUnit previous = BindTextureForEdit(name, dimension);
    if (IsCompressedTextureFormat(format))
    {
        // Compressed uploads identify their data by the internal format, whereas plain ones use an
        // external format and a type.
        if (Translate(row.linear, "texture format", format, externalFormat))
            GL_FN(glCompressedTexSubImage2D)(target, level, x, y, width, height, externalFormat, GLsizei(dataSize), data);
    }
    else if (Translate(row.format, "texture format", format, externalFormat))
    {
        // z and depth count just here; the 2D call ignores them.
        if (dimension == 3 && m_Caps->has3DTextures)
            GL_FN(glTexSubImage3D)(target, level, x, y, z, width, height, depth, externalFormat, row.type, data);
        else
            GL_FN(glTexSubImage2D)(target, level, x, y, width, height, externalFormat, row.type, data);
    }
    // Reached even when the format had no GL form, so the borrowed binding is undone either way.
    RestoreTextureAfterEdit(previous);
}

// Fills a whole level of the texture bound to target on the active unit. It neither binds nor
// updates the cache, and it takes target as a GL value, not as an engine dimension.
void GLESEntryPoints::TexSubImage(uint32_t target, int dimension, int level, int format, bool sRGB, int width, int height,
    int depth, const void* data)
{
    if (format < 0 || format >= kGLESTextureFormatCount)
        return;
    const GLESFormatRow& row = m_Tables.formats[format];
    uint32_t internalFormat = 0;
    if (!Translate(sRGB ? row.sRGB : row.linear, "texture format", format, internalFormat))
        return;
    const bool compressed = (row.flags & kGLESFormatCompressed) != 0;
    // GetMipLevelSize is multiplied by depth for dimension 3, so 4 slices of 64 bytes give 256.
    // The compressed calls alone use the result.
    const GLsizei size = GLsizei(dimension == 3 ? GetMipLevelSize(width, height, format) * depth : GetMipLevelSize(width, height, format));
    // Immutable storage cannot be redefined: glTexImage2D on it raises an error, so the contents
    // are replaced in place. The calls further down define the level and fill it in one step.
    if (m_Caps->gles.hasTextureStorage && (row.flags & kGLESFormatStorage))
    {
        if (compressed)
            GL_FN(glCompressedTexSubImage2D)(target, level, 0, 0, width, height, internalFormat, size, data);
        else if (dimension != 2 && dimension != 4)
            GL_FN(glTexSubImage3D)(target, level, 0, 0, 0, width, height, depth, row.format, row.type, data);
        else
            GL_FN(glTexSubImage2D)(target, level, 0, 0, width, height, row.format, row.type, data);
        return;
    }
    if (compressed)
        GL_FN(glCompressedTexImage2D)(target, level, internalFormat, width, height, 0, size, data);
    else if (dimension == 3)
    {
        // Without 3D texture support the level is skipped without a message.
        if (m_Caps->has3DTextures)
            GL_FN(glTexImage3D)(target, level, GLint(internalFormat), width, height, depth, 0, row.format, row.type, data);
    }
    else
        GL_FN(glTexImage2D)(target, level, GLint(internalFormat), width, height, 0, row.format, row.type, data);
}

void GLESEntryPoints::SetTextureSamplerParams(uint32_t name, int dimension, int filter, int wrap, int aniso, float mipBias, bool hasMips)
{
    if (filter < 0 || filter > 2 || wrap < 0 || wrap > 1 || dimension < 0 || dimension > 4)
        return;
    uint32_t target = 0, minFilter = 0;
    if (!Translate(m_Tables.textureTargets[dimension], "texture dimension", dimension, target))
        return;
    // A failed Translate has left the unsupported marker in minFilter, so it must be replaced
    // before it reaches GL.
    if (!Translate(hasMips ? kGLESMinFilterMips[filter] : kGLESMinFilterNoMips[filter], "minification filter", filter, minFilter))
        minFilter = GL_LINEAR;
    if (m_ActiveUnit < 0)
        ActiveTexture(0);
    // There is no restore afterwards: the texture stays bound on the active unit, and the cache
    // records it. Callers that need the old binding keep it themselves, as AllocateTextureStorage
    // does.
    BindTextureOnActiveUnit(name, dimension);
    auto parameteri = GL_FN(glTexParameteri);
    parameteri(target, GL_TEXTURE_WRAP_S, GLint(kGLESWrapModes[wrap]));
    parameteri(target, GL_TEXTURE_WRAP_T, GLint(kGLESWrapModes[wrap]));
    if (m_Caps->has3DTextures)
        parameteri(target, GL_TEXTURE_WRAP_R, GLint(kGLESWrapModes[wrap]));
    parameteri(target, GL_TEXTURE_MAG_FILTER, GLint(kGLESMagFilters[filter]));
    parameteri(target, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    // A request above the limit is lowered to it, so 16 with a maximum of 8 sets 8. Zero leaves
    // the texture's present value alone instead of resetting it.
    if (aniso > 0 && m_Caps->hasAnisoFilter)
        GL_FN(glTexParameterf)(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(std::min(aniso, m_Caps->maxAnisoLevel)));
    if (m_Caps->gles.hasTextureLodBias)
        GL_FN(glTexParameterf)(target, GL_TEXTURE_LOD_BIAS, mipBias);
}

void GLESEntryPoints::SetTextureSwizzle(int dimension, int swizzleIndex)
{
    if (swizzleIndex < 0 || swizzleIndex > 8 || dimension < 0 || dimension > 4)
        return;
    uint32_t target = 0;
    if (!Translate(m_Tables.textureTargets[dimension], "texture dimension", dimension, target))
        return;
    const GLenum names[4] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A};
    // A table row holds the sources for red, green, blue and alpha, in the same order as names.
    for (int i = 0; i < 4; ++i)
        GL_FN(glTexParameteri)(target, names[i], GLint(kGLESSwizzles[swizzleIndex][i]));
}

void GLESEntryPoints::GenerateMipmap(uint32_t name, int dimension)
{
    if (dimension < 0 || dimension > 4)
        return;
    uint32_t target = 0;
    if (!Translate(m_Tables.textureTargets[dimension], "texture dimension", dimension, target))
        return;
    const TextureUnit previous = BindTextureForEdit(name, dimension);
    // The chain is built from the base level, so that level must be filled before this call.
    GL_FN(glGenerateMipmap)(target);
    RestoreTextureAfterEdit(previous);
}

void GLESEntryPoints::DeleteGLTexture(int32_t& name)
{
    // Both 0 and -1 mean no texture. The name is set to -1 at the end, so a second call with the
    // same variable does nothing.
    if (name == 0 || name == -1)
        return;
    const int activeUnit = m_ActiveUnit;
    const int units = std::min(m_Caps->maxTexUnits, int(kMaxTextureUnits));
    // GL drops a deleted texture from the current context's units by itself, but the cache would
    // keep its name. If glGenTextures later handed out that name again, BindTexture would take it
    // for already bound and skip the call.
    for (int unit = 0; unit < units; ++unit)
    {
        if (m_TextureUnits[unit].valid && m_TextureUnits[unit].name == uint32_t(name))
            BindTexture(unit, 0, m_TextureUnits[unit].dimension);
    }
    // The loop may have switched units, so the caller's choice is put back; -1 means none had been
    // selected.
    if (activeUnit >= 0)
        ActiveTexture(activeUnit);
    const GLuint texture = GLuint(name);
    GL_FN(glDeleteTextures)(1, &texture);
    name = -1;
}

// ---- samplers ----

uint32_t GLESEntryPoints::CreateSampler(int filter, int wrap, int aniso)
{
    // The 0 returned for a bad argument is a value that DeleteSampler ignores and BindSampler
    // takes as no sampler.
    if (filter < 0 || filter > 2 || wrap < 0 || wrap > 1)
        return 0;
    GLuint sampler = 0;
    GL_FN(glGenSamplers)(1, &sampler);
    auto parameteri = GL_FN(glSamplerParameteri);
    parameteri(sampler, GL_TEXTURE_WRAP_S, GLint(kGLESWrapModes[wrap]));
    parameteri(sampler, GL_TEXTURE_WRAP_T, GLint(kGLESWrapModes[wrap]));
    if (m_Caps->has3DTextures)
        parameteri(sampler, GL_TEXTURE_WRAP_R, GLint(kGLESWrapModes[wrap]));
    parameteri(sampler, GL_TEXTURE_MAG_FILTER, GLint(kGLESMagFilters[filter]));
    uint32_t minFilter = 0;
    // Without a translation the new sampler keeps GL's default minification filter.
    if (Translate(kGLESMinFilterNoMips[filter], "minification filter", filter, minFilter))
        parameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    if (aniso > 0 && m_Caps->hasAnisoFilter)
        parameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(aniso, m_Caps->maxAnisoLevel));
    return sampler;
}

void GLESEntryPoints::DeleteSampler(int32_t& name)
{
    if (name == 0 || name == -1)
        return;
    // GL itself unbinds a deleted sampler from the current context's units, so correcting the
    // cached slots is enough and no bind call is made.
    for (TextureUnit& unit : m_TextureUnits)
    {
        if (unit.samplerValid && unit.sampler == uint32_t(name))
            unit.sampler = 0;
    }
    const GLuint sampler = GLuint(name);
    GL_FN(glDeleteSamplers)(1, &sampler);
    name = -1;
}

void GLESEntryPoints::BindSampler(int unit, uint32_t name)
{
    if (unit < 0 || unit >= kMaxTextureUnits)
        return;
    TextureUnit& slot = m_TextureUnits[unit];
    if (m_Caching && slot.samplerValid && slot.sampler == name)
        return;
    // GL takes the plain unit index here, not GL_TEXTURE0 plus the index, and the active unit
    // plays no part. Name 0 hands sampling back to the texture's own parameters.
    GL_FN(glBindSampler)(GLuint(unit), name);
    slot.sampler = name;
    slot.samplerValid = true;
}

GLESEntryPoints::TextureUnit GLESEntryPoints::BindTextureForEdit(uint32_t name, int dimension)
{
    if (m_ActiveUnit < 0)
        ActiveTexture(0);
    // This must be a copy: the bind on the next line overwrites the slot, and a reference would
    // then show the edited texture.
    const TextureUnit previous = m_TextureUnits[m_ActiveUnit];
    BindTextureOnActiveUnit(name, dimension);
    return previous;
}

void GLESEntryPoints::RestoreTextureAfterEdit(const TextureUnit& previous)
{
    // If the slot was not known before the edit, there is nothing to go back to, and the edited
    // texture stays bound with the cache saying so. If the edited texture was already bound there,
    // the cache comparison saves the GL call.
    if (previous.valid)
        BindTextureOnActiveUnit(previous.name, previous.dimension);
}
