// Lightmap keywords, texture slots and decode vectors.
#include "Runtime/Lighting/LightmapState.h"

#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/TextureDecodeValues.h"

namespace
{
    // Turns a renderer's static and realtime lightmap indices into shader state.
    // SetupLightmapState enables one keyword in each of three groups, then writes texture IDs into
    // the built-in slots; slots of a lightmap kind that is off are left as they were.
    // SetLightmapShaderProperties sets the decode vectors separately, since they depend on the
    // settings and not on the renderer. Both take slot numbers and property names from one table
    // filled on first use, and both accept null settings.
    enum
    {
        kKeywordLightmapOff = 13,
        kKeywordLightmapOn = 14,
        kKeywordDirLightmapOff = 15,
        kKeywordDirLightmapCombined = 16,
        kKeywordDirLightmapSeparate = 17,
        kKeywordDynamicLightmapOff = 18,
        kKeywordDynamicLightmapOn = 19,
    };

    // Interned in place on first use, never copied out of a static initialiser.
    struct LightmapNames
    {
        int32_t lightmap, lightmapInd, dynamicLightmap, dynamicDirectionality, dynamicNormal;
        FastPropertyName lightmapHDR, dynamicLightmapHDR;
        LightmapNames()
        {
            lightmap = FindBuiltinTextureParam("orvix_Lightmap");
            lightmapInd = FindBuiltinTextureParam("orvix_LightmapInd");
            dynamicLightmap = FindBuiltinTextureParam("orvix_DynamicLightmap");
            dynamicDirectionality = FindBuiltinTextureParam("orvix_DynamicDirectionality");
            dynamicNormal = FindBuiltinTextureParam("orvix_DynamicNormal");
            lightmapHDR.Init("orvix_Lightmap_HDR");
            dynamicLightmapHDR.Init("orvix_DynamicLightmap_HDR");
        }
    };

    const LightmapNames& GetLightmapNames()
    {
        static const LightmapNames names;
        return names;
    }

    // Disables the whole run of keyword numbers before enabling one, so an earlier renderer's
    // choice can't stay on beside the new one. A group's numbers must stay adjacent: first 15 and
    // count 3 clear 15, 16 and 17, then the chosen 17 comes back on.
    void Select(ShaderKeywordSet& keywords, int32_t first, int32_t count, int32_t chosen)
    {
        for (int32_t i = first; i < first + count; ++i)
            keywords.Disable(i);
        keywords.Enable(chosen);
    }

    void Bind(BuiltinShaderParamValues& builtins, int32_t slot, int32_t textureID)
    {
        // The slot is used as an array index, so a number outside the table binds nothing.
        if (slot < 0 || slot >= kBuiltinTextureCount)
            return;
        PassForge::TexEnv& env = builtins.textures[slot];
        env.textureID = textureID;
        env.effectiveTextureID = textureID;
        env.dimension = kTexDim2D;
    }
}

void SetupLightmapState(const LightmapSettings* settings, uint16_t staticIndex, uint16_t realtimeIndex, ShaderPassContext& context,
    BuiltinShaderParamValues& builtins)
{
    ShaderKeywordSet& keywords = context.keywords;
    // Without settings the mode counts as 1, so a renderer that still carries an index gets the
    // combined keyword.
    const int32_t mode = settings != nullptr ? settings->GetLightmapsMode() : 1;
    int32_t directional = kKeywordDirLightmapOff;
    // Both indices must mean none to force directional off here. Static 0xFFFF with realtime 3 and
    // mode 2 still selects the separate keyword.
    if (!(staticIndex >= 0xFFFE && realtimeIndex == 0xFFFF))
        directional = mode == 2 ? kKeywordDirLightmapSeparate : mode == 1 ? kKeywordDirLightmapCombined : kKeywordDirLightmapOff;
    Select(keywords, kKeywordDirLightmapOff, 3, directional);

    const LightmapNames& names = GetLightmapNames();
    // 0xFFFE and 0xFFFF both mean no static lightmap, while on the realtime side only 0xFFFF does.
    if (staticIndex > 0xFFFD)
    {
        Select(keywords, kKeywordLightmapOff, 2, kKeywordLightmapOff);
    }
    else
    {
        Select(keywords, kKeywordLightmapOff, 2, kKeywordLightmapOn);
        LightmapTextureIDs pair;
        if (settings != nullptr)
        {
            const std::vector<LightmapTextureIDs>& table = settings->GetLightmapTextureIDs();
            // An index past the table keeps the lightmap keyword on but reads the fallback pair:
            // with 2 entries, index 2 does. Null settings leave the pair at zero.
            pair = staticIndex < table.size() ? table[staticIndex] : settings->GetNoLightmapTextureIDs();
        }
        Bind(builtins, names.lightmap, pair.lightmap);
        Bind(builtins, names.lightmapInd, pair.indirect);
    }

    if (realtimeIndex == 0xFFFF)
    {
        Select(keywords, kKeywordDynamicLightmapOff, 2, kKeywordDynamicLightmapOff);
    }
    else
    {
        Select(keywords, kKeywordDynamicLightmapOff, 2, kKeywordDynamicLightmapOn);
        RealtimeLightmapTextureIDs triple;
        if (settings != nullptr && realtimeIndex < settings->GetRealtimeLightmapTextureIDs().size())
            triple = settings->GetRealtimeLightmapTextureIDs()[realtimeIndex];
        Bind(builtins, names.dynamicLightmap, triple.lightmap);
        // Mode 0 binds the lightmap alone, mode 1 adds directionality, and mode 2 adds the normal
        // texture too. Slots not reached keep their earlier contents.
        if (mode != 0)
            Bind(builtins, names.dynamicDirectionality, triple.directionality);
        if (mode == 2)
            Bind(builtins, names.dynamicNormal, triple.normal);
    }
}

void SetLightmapShaderProperties(const LightmapSettings* settings, ShaderPassContext& context)
{
    const LightmapNames& names = GetLightmapNames();
    if (settings != nullptr)
    {
        context.properties.SetVector(names.lightmapHDR, settings->GetLightmapDecodeValues());
        context.properties.SetVector(names.dynamicLightmapHDR, settings->GetRealtimeLightmapDecodeValues());
        return;
    }
    // Without a scene the values of lightmap settings with no lightmaps.
    context.properties.SetVector(names.lightmapHDR, GetTextureDecodeValues(0, false));
    context.properties.SetVector(names.dynamicLightmapHDR,
        GetActiveColorSpace() == 0 ? Vector4f(5.0f, 0.454545f, 0.0f, 0.0f) : Vector4f(5.0f, 1.0f, 0.0f, 0.0f));
}

bool GetSoftVegetation()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr && settings->GetCurrent().softVegetation;
}
