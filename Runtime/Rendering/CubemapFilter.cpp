// Cube blend, copy and blur: one face quad per face and level, with the quads' depth lowered by
// 2^-16 after every face over the whole call.
#include "Runtime/Rendering/CubemapFilter.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/CubemapShaderTexts.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"

using Orvix::Material;

namespace
{
    // Draws cube map faces as single quads to blend two cubes, copy levels between cubes and build
    // a blurred mip chain. Each blend or convolution makes one DrawSetup, which carries the
    // applied material, the next quad's depth and a property block that callers fill before a face
    // and CubemapDrawFace empties. The convolution uses source and work in turn as input and
    // output, then brings the levels back to source. The materials and the observer are shared by
    // the whole file, and materials are made on first use and kept.
    constexpr uint32_t kCubeFilterHideFlags = 61;
    constexpr float kDepthStep = 1.0f / 65536.0f;

    struct CubeFilterNames
    {
        FastPropertyName mainTex, texel, level, scale, radius, texA, texB, value;
        CubeFilterNames()
        {
            mainTex.Init("_MainTex");
            texel.Init("_Texel");
            level.Init("_Level");
            scale.Init("_Scale");
            radius.Init("_Radius");
            texA.Init("_TexA");
            texB.Init("_TexB");
            value.Init("_value");
        }
    };

    const CubeFilterNames& GetCubeFilterNames()
    {
        static const CubeFilterNames names;
        return names;
    }

    enum FilterShader : int32_t
    {
        kFilterBlend = 0,
        kFilterCopy = 1,
        kFilterBlur = 2,
    };

    // FilterShader, this array and the name table in GetFilterMaterial share one order and must
    // change together.
    PPtr<Material> s_Materials[3];
    CubemapFaceDrawObserver s_Observer = nullptr;
    void* s_ObserverData = nullptr;

    // Looked up again on every call while the shader is missing.
    Material* GetFilterMaterial(int32_t which)
    {
        if (Material* material = s_Materials[which])
            return material;
        ScriptMapper* mapper = GetScriptMapperPtr();
        static const char* const kNames[3] = { kCubeBlendShaderName, kCubeCopyShaderName, kCubeBlurShaderName };
        Shader* shader = mapper != nullptr ? mapper->FindShader(kNames[which]) : nullptr;
        if (shader == nullptr)
            return nullptr;
        Material* material = Material::CreateMaterial(shader, kCubeFilterHideFlags);
        s_Materials[which] = PPtr<Material>(material);
        return material;
    }

    // The cube direction at the screen corners (0,0), (1,0), (1,1), (0,1) of each face.
    const float kFaceCorners[6][4][3] = {
        { { 1, 1, 1 }, { 1, 1, -1 }, { 1, -1, -1 }, { 1, -1, 1 } },
        { { -1, 1, -1 }, { -1, 1, 1 }, { -1, -1, 1 }, { -1, -1, -1 } },
        { { -1, 1, -1 }, { 1, 1, -1 }, { 1, 1, 1 }, { -1, 1, 1 } },
        { { -1, -1, 1 }, { 1, -1, 1 }, { 1, -1, -1 }, { -1, -1, -1 } },
        { { -1, 1, 1 }, { 1, 1, 1 }, { 1, -1, 1 }, { -1, -1, 1 } },
        { { 1, 1, -1 }, { -1, 1, -1 }, { -1, -1, -1 }, { 1, -1, -1 } },
    };
    // Corner c here pairs with corner c of a face's row. The corners of face 0 all have x = 1
    // while y and z cancel out, so the middle of its quad looks along (1, 0, 0).
    const float kScreenCorners[4][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };

    // The material and pass applied now, and the per-draw values.
    struct DrawSetup
    {
        GfxDevice& device;
        Material* material = nullptr;
        int32_t shader = -1;
        const VertexChannelBindings* channels = nullptr;
        ShaderPropertyBlock block;
        // Runs on through the levels and faces of one call. Blending into a cube 128 wide draws 8
        // levels of 6 faces, from a depth of 1 - 1/65536 down to 1 - 48/65536.
        float depth = 1.0f - kDepthStep;
        float sampleLevel = 0.0f;
        float value = 0.0f;

        explicit DrawSetup(GfxDevice& d) : device(d) {}

        void Use(Material* m, int32_t which)
        {
            // The pass is set only when the material changes. Values that differ from face to face
            // therefore travel in block, which is applied for each draw.
            if (material == m)
                return;
            material = m;
            shader = which;
            Shader* s = m->GetShader();
            channels = m->SetPass(0, GetDefaultPassContext(), s != nullptr ? s->GetActiveSubShaderIndex() : -1);
        }
    };

    void CubemapDrawFace(DrawSetup& setup, RenderTexture* target, int32_t level, int32_t face)
    {
        GfxDevice& device = setup.device;
        RenderTexture::SetActive(target, level, face, 0);
        SetupOrthoProjection01(-1.0f, 100.0f, 0, device);
        // Called before the channels are tested, so the observer sees the face even when no quad
        // follows. The depth is lowered in that case too.
        if (s_Observer != nullptr)
            s_Observer(CubemapFaceDraw{ target, level, face, setup.depth, setup.shader, setup.sampleLevel, setup.value }, s_ObserverData);
        device.ApplyShaderPropertyBlock(setup.block);
        setup.block.Clear();
        if (setup.channels != nullptr)
        {
            device.ImmediateBegin(kPrimitiveQuads, setup.channels);
            for (int32_t c = 0; c < 4; ++c)
            {
                const float* d = kFaceCorners[face][c];
                device.ImmediateTexCoordAll(d[0], d[1], d[2]);
                device.ImmediateVertex(kScreenCorners[c][0], kScreenCorners[c][1], setup.depth);
            }
            device.ImmediateEnd();
        }
        setup.depth -= kDepthStep;
    }

    // One textured draw per face in the mask: the source sampled at `sampleLevel` into `level`.
    void CopyFaces(DrawSetup& setup, Material* copy, Texture* source, RenderTexture* target, int32_t level, float sampleLevel, int32_t faceMask)
    {
        setup.Use(copy, kFilterCopy);
        for (int32_t face = 0; face < 6; ++face)
        {
            // Bit n stands for face n: 63 takes all six faces, 32 takes face 5 alone.
            if ((faceMask & (1 << face)) == 0)
                continue;
            setup.block.SetTexture(GetCubeFilterNames().mainTex, kTexDimCube, source->GetTextureID());
            setup.block.SetFloat(GetCubeFilterNames().level, sampleLevel);
            setup.sampleLevel = sampleLevel;
            CubemapDrawFace(setup, target, level, face);
        }
    }

    void BackToBackBuffer()
    {
        RenderTexture::SetActive(nullptr, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
    }
}

void SetCubemapFaceDrawObserver(CubemapFaceDrawObserver observer, void* userData)
{
    s_Observer = observer;
    s_ObserverData = userData;
}

bool CubemapBlend(GfxDevice* device, Texture* textureA, Texture* textureB, float blend, RenderTexture* target)
{
    Material* material = GetFilterMaterial(kFilterBlend);
    if (material == nullptr)
        return false;
    // The material is looked up first, so a missing shader gives false even with nothing to draw,
    // while a null target or device counts as success.
    if (target == nullptr || device == nullptr)
        return true;
    const float value = std::clamp(blend, 0.0f, 1.0f);
    material->SetTexture(GetCubeFilterNames().texA, textureA);
    material->SetTexture(GetCubeFilterNames().texB, textureB);
    material->SetFloat(GetCubeFilterNames().value, value);
    {
        SavedDeviceMatrices saved(*device);
        DrawSetup setup(*device);
        setup.Use(material, kFilterBlend);
        setup.value = value;
        for (int32_t level = 0; (target->GetWidth() >> level) >= 1; ++level)
            for (int32_t face = 0; face < 6; ++face)
            {
                setup.block.SetFloat(GetCubeFilterNames().level, float(level));
                setup.sampleLevel = float(level);
                CubemapDrawFace(setup, target, level, face);
            }
    }
    BackToBackBuffer();
    return true;
}

int32_t CubemapConvolve(GfxDevice* device, RenderTexture* source, RenderTexture* work, int32_t skipCopy, int32_t faceMask,
    int32_t firstBlurLevel, int32_t lastBlurLevel, int32_t finish)
{
    if (source == nullptr || work == nullptr)
        return -1;
    Material* copy = GetFilterMaterial(kFilterCopy);
    Material* blur = GetFilterMaterial(kFilterBlur);
    if (copy == nullptr || blur == nullptr)
        return -1;
    if (device == nullptr)
        return 0;
    source->SetFilterMode(0);
    work->SetFilterMode(0);
    // A frame is opened only if none is open, and only a frame opened here is closed at the end.
    const bool beganFrame = !device->IsInsideFrame();
    if (beganFrame)
        device->BeginFrame();
    int32_t result = 0;
    {
        SavedDeviceMatrices saved(*device);
        DrawSetup setup(*device);
        const int32_t width = source->GetWidth();
        const uint32_t last = uint32_t(lastBlurLevel);
        const int32_t c = firstBlurLevel;
        bool reachedOne = false;
        // The chain: odd levels read the source and write the work texture, even levels the reverse.
        for (int32_t m = 1; (width >> m) >= 1; ++m)
        {
            if (uint32_t(m) > last)
                continue;
            const int32_t size = width >> m;
            if (m < c)
            {
                // An even first level reads level c - 1 of work, which no blur has written in this
                // call, so source's level is copied there unless skipCopy is set. With c = 2,
                // level 1 is copied to work, level 2 blurs that into source, and level 3 blurs
                // source's level 2 into work. An odd c reads source first and needs no copy.
                if (skipCopy == 0 && m == c - 1 && (m & 1) != 0 && source != work)
                    CopyFaces(setup, copy, source, work, m, float(c - 1), faceMask);
                continue;
            }
            setup.Use(blur, kFilterBlur);
            RenderTexture* read = (m & 1) != 0 ? source : work;
            RenderTexture* write = (m & 1) != 0 ? work : source;
            for (int32_t face = 0; face < 6; ++face)
            {
                if ((faceMask & (1 << face)) == 0)
                    continue;
                setup.block.SetTexture(GetCubeFilterNames().mainTex, kTexDimCube, read->GetTextureID());
                setup.block.SetFloat(GetCubeFilterNames().texel, 1.0f / float(size));
                setup.block.SetFloat(GetCubeFilterNames().scale, 1.0f);
                setup.block.SetFloat(GetCubeFilterNames().radius, 3.0f);
                setup.block.SetFloat(GetCubeFilterNames().level, float(m - 1));
                setup.sampleLevel = float(m - 1);
                CubemapDrawFace(setup, write, m, face);
            }
            if (size == 1)
                reachedOne = true;
        }
        // Work already holds the blurred odd levels; the copy adds the even ones and those below c
        // from source. This must be done before the resampling, which overwrites source from level
        // 1 down. If lastBlurLevel stopped the blur short of one texel, the other branch runs
        // instead.
        if (finish != 0 && reachedOne && width >= 2)
        {
            // The work texture takes the whole blurred chain, then each source level is resampled
            // from it at the level whose blur matches the level's roughness.
            for (int32_t m = 0; (width >> m) >= 1; ++m)
                if (m < c || (m & 1) == 0)
                    CopyFaces(setup, copy, source, work, m, float(m), faceMask);
            work->SetFilterMode(2);
            int32_t lastLevel = 0;
            while ((width >> (lastLevel + 1)) >= 1)
                ++lastLevel;
            for (int32_t m = 1; m <= lastLevel; ++m)
            {
                // r is 0 at level 1 and grows to (lastLevel - 1) / lastLevel. For width 128,
                // lastLevel is 7, and m = 4 gives r = 3/7 and x = 256 * 0.2806 = 71.8.
                const float r = float(m - 1) / float(lastLevel);
                const float x = float(2.0 * double(width) * double(std::pow(r, 1.5f)));
                float lambda = 7.0f;
                if ((width >> m) >= 2)
                {
                    int32_t k = 8;
                    // Finds the largest k up to 8 with 2^k not above x, or -1 for x below 1.
                    // Lambda then follows log2(x) - 1 in straight pieces: x = 71.8 gives k = 6 and
                    // 5 + 7.8 / 64 = 5.12.
                    while (k > -1 && std::ldexp(1.0f, k) > x)
                        --k;
                    const float p = k >= 0 ? std::ldexp(1.0f, k) : 0.0f;
                    // x - 2 carries the k = 0 line on below 1, so both cases meet at -1 for x = 1.
                    // It also avoids dividing by p, which is 0 there. Level 1 has x = 0 and gets
                    // -2.
                    lambda = k >= 0 ? float(k - 1) + (x - p) / p : x - 2.0f;
                }
                CopyFaces(setup, copy, work, source, m, lambda, faceMask);
            }
            // 32 is the bit of face 5, so a caller that filters one face per call gets 1 only from
            // the call for that face.
            result = (faceMask & 32) != 0 ? 1 : 0;
        }
        else if (source != work)
        {
            bool lastWasOne = false;
            for (int32_t m = 1; (width >> m) >= 1; m += 2)
            {
                // Blurred even levels are in source already; only the odd levels blurred into work
                // by this call are brought back.
                if (m < c || uint32_t(m) > last)
                    continue;
                CopyFaces(setup, copy, work, source, m, float(m), faceMask);
                lastWasOne = (width >> m) == 1;
            }
            result = (faceMask & 32) != 0 && lastWasOne ? 1 : 0;
        }
    }
    BackToBackBuffer();
    // Both textures were put in mode 0 for the filtering; source changes to mode 2 only with a
    // result of 1.
    if (result == 1)
        source->SetFilterMode(2);
    if (beganFrame)
        device->EndFrame();
    return result;
}
