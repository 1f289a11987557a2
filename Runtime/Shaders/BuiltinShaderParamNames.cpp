// The built-in shader parameter names and their sorted lookup lists.
#include "Runtime/Shaders/BuiltinShaderParamNames.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // The position in the array is the parameter's index. This group has no aliases.
    const char* const kPerObjectMatrixNames[] = {
        "glstate_matrix_mvp", "glstate_matrix_modelview0",
        "_Object2World", "_World2Object",
        "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0",
    };

    // The position is the index, and kVectorAliases refers to it by number: light colours fill
    // 0-7, positions 8-15, spot directions 16-23, attenuations 24-31. A name inserted among these
    // shifts everything behind it, and the alias numbers have to move along. The static_asserts
    // below check counts, not order.
    const char* const kVectorNames[] = {
        "orvix_LightColor0", "orvix_LightColor1", "orvix_LightColor2",
        "orvix_LightColor3", "orvix_LightColor4", "orvix_LightColor5",
        "orvix_LightColor6", "orvix_LightColor7", "orvix_LightPosition0",
        "orvix_LightPosition1", "orvix_LightPosition2", "orvix_LightPosition3",
        "orvix_LightPosition4", "orvix_LightPosition5", "orvix_LightPosition6",
        "orvix_LightPosition7", "orvix_SpotDirection0", "orvix_SpotDirection1",
        "orvix_SpotDirection2", "orvix_SpotDirection3", "orvix_SpotDirection4",
        "orvix_SpotDirection5", "orvix_SpotDirection6", "orvix_SpotDirection7",
        "orvix_LightAtten0", "orvix_LightAtten1", "orvix_LightAtten2",
        "orvix_LightAtten3", "orvix_LightAtten4", "orvix_LightAtten5",
        "orvix_LightAtten6", "orvix_LightAtten7", "orvix_VertexLightParams",
        "glstate_lightmodel_ambient", "_WorldSpaceLightPos0", "_LightColor0",
        "_WorldSpaceCameraPos", "orvix_WorldTransformParams", "_ProjectionParams",
        "_ScreenParams", "_ZBufferParams", "orvix_OrthoParams",
        "_LightPositionRange", "orvix_Ambient", "orvix_LightmapFade",
        "_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2",
        "_ShadowOffsets3", "_LightShadowData", "orvix_LightShadowBias",
        "_LightSplitsNear", "_LightSplitsFar", "orvix_ShadowSplitSpheres0",
        "orvix_ShadowSplitSpheres1", "orvix_ShadowSplitSpheres2", "orvix_ShadowSplitSpheres3",
        "orvix_ShadowSplitSqRadii", "orvix_ShadowCascadeScales", "orvix_ShadowFadeCenterAndType",
        "orvix_LODFade", "orvix_LightmapST", "orvix_DynamicLightmapST",
        "orvix_SHAr", "orvix_SHAg", "orvix_SHAb",
        "orvix_SHBr", "orvix_SHBg", "orvix_SHBb",
        "orvix_SHC", "_Time", "_SinTime",
        "_CosTime", "_PiTime", "orvix_DeltaTime",
        "orvix_4LightPosX0", "orvix_4LightPosY0", "orvix_4LightPosZ0",
        "orvix_4LightAtten0", "orvix_FogStart", "orvix_FogEnd",
        "orvix_FogDensity", "orvix_FogColor", "orvix_FogParams",
        "orvix_ColorSpaceGrey", "orvix_ColorSpaceDouble", "orvix_ColorSpaceLuminance",
        "orvix_LightGammaCorrectionConsts", "orvix_NPOTScale", "orvix_CameraWorldClipPlanes0",
        "orvix_CameraWorldClipPlanes1", "orvix_CameraWorldClipPlanes2", "orvix_CameraWorldClipPlanes3",
        "orvix_CameraWorldClipPlanes4", "orvix_CameraWorldClipPlanes5", "orvix_AmbientSky",
        "orvix_AmbientEquator", "orvix_AmbientGround", "orvix_ColorSpaceDielectricSpec",
        "_PlanarReflection0", "_PlanarReflection1", "_PlanarReflection2",
        "_PlanarReflectionTangent0", "_PlanarReflectionTangent1", "_PlanarReflectionTangent2",
        "_PlanarReflectionBiTangent0", "_PlanarReflectionBiTangent1", "_PlanarReflectionBiTangent2",
        "orvix_SpecCube0_HDR", "orvix_SpecCube0_BoxMax", "orvix_SpecCube0_BoxMin",
        "orvix_SpecCube0_ProbePosition", "orvix_SpecCube1_HDR", "orvix_SpecCube1_BoxMax",
        "orvix_SpecCube1_BoxMin", "orvix_SpecCube1_ProbePosition",
    };

    // Second names for the first four lights. Light i maps to i, 8 + i, 16 + i and 24 + i:
    // "glstate_light2_position" is 10, the index of "orvix_LightPosition2".
    const BuiltinShaderParamName kVectorAliases[] = {
        { "glstate_light0_diffuse", 0 }, { "glstate_light1_diffuse", 1 },
        { "glstate_light2_diffuse", 2 }, { "glstate_light3_diffuse", 3 },
        { "glstate_light0_position", 8 }, { "glstate_light1_position", 9 },
        { "glstate_light2_position", 10 }, { "glstate_light3_position", 11 },
        { "glstate_light0_spotDirection", 16 }, { "glstate_light1_spotDirection", 17 },
        { "glstate_light2_spotDirection", 18 }, { "glstate_light3_spotDirection", 19 },
        { "glstate_light0_attenuation", 24 }, { "glstate_light1_attenuation", 25 },
        { "glstate_light2_attenuation", 26 }, { "glstate_light3_attenuation", 27 },
    };

    // The shadow matrices stand at 5 to 8, the numbers kMatrixAliases uses, so the order here and
    // the alias table must change together.
    const char* const kMatrixNames[] = {
        "orvix_MatrixV", "glstate_matrix_projection", "orvix_MatrixVP",
        "_WorldToCamera", "_CameraToWorld", "_World2Shadow",
        "_World2Shadow1", "_World2Shadow2", "_World2Shadow3",
        "orvix_LightmapMatrix", "_Projector", "_ProjectorDistance",
        "_ProjectorClip", "_GUIClipTextureMatrix", "_LightMatrix0",
        "orvix_CameraProjection", "orvix_CameraInvProjection",
    };

    // Both the form without a number and the one ending in 0 lead to index 5, "_World2Shadow".
    const BuiltinShaderParamName kMatrixAliases[] = {
        { "orvix_World2Shadow", 5 }, { "orvix_World2Shadow0", 5 },
        { "orvix_World2Shadow1", 6 }, { "orvix_World2Shadow2", 7 },
        { "orvix_World2Shadow3", 8 },
    };

    // The two spellings of gray are separate entries, not aliases: "gray" is 3 and "grey" is 4,
    // "grayscaleRamp" is 5 and "greyscaleRamp" is 6. Code that switches on the index has to handle
    // both.
    const char* const kTextureNames[] = {
        "white", "black", "red", "gray",
        "grey", "grayscaleRamp", "greyscaleRamp", "bump",
        "blackCube", "lightmap", "orvix_Lightmap", "orvix_LightmapInd",
        "orvix_DynamicLightmap", "orvix_DynamicDirectionality", "orvix_DynamicNormal", "_DitherMaskLOD",
        "_DitherMaskLOD2D", "orvix_RandomRotation16", "orvix_NHxRoughness", "orvix_SpecCube0",
        "orvix_SpecCube1", "_PlanarReflectionTex0", "_PlanarReflectionTex1", "_PlanarReflectionTex2",
    };

    // FillList and the name getters trust the enum counts as array bounds. A count too large would
    // read past the array and one too small would hide the last names, so a mismatch stops the
    // build.
    static_assert(sizeof(kPerObjectMatrixNames) / sizeof(kPerObjectMatrixNames[0]) == kBuiltinPerObjectMatrixCount, "per-object matrix names");
    static_assert(sizeof(kVectorNames) / sizeof(kVectorNames[0]) == kBuiltinVectorParamCount, "vector names");
    static_assert(sizeof(kVectorAliases) / sizeof(kVectorAliases[0]) == kBuiltinVectorAliasCount, "vector aliases");
    static_assert(sizeof(kMatrixNames) / sizeof(kMatrixNames[0]) == kBuiltinMatrixParamCount, "matrix names");
    static_assert(sizeof(kMatrixAliases) / sizeof(kMatrixAliases[0]) == kBuiltinMatrixAliasCount, "matrix aliases");
    static_assert(sizeof(kTextureNames) / sizeof(kTextureNames[0]) == kBuiltinTextureParamCount, "texture names");

    typedef std::vector<BuiltinShaderParamName, LabelAllocator<BuiltinShaderParamName, kMemShader>> LookupList;

    // Kept in one object so that the four lists are created and freed together and one pointer
    // tells whether they exist.
    struct LookupLists
    {
        LookupList perObjectMatrices;
        LookupList vectors;
        LookupList matrices;
        LookupList textures;
    };

    // Null means not initialised. The pointer has no lock of its own, so Init and Cleanup must not
    // run while another thread looks names up.
    LookupLists* s_Lists = nullptr;

    // Merges canonical names and aliases into one list. The entries keep pointers to the names,
    // which here are string literals, so nothing is copied or freed. A null alias table is fine
    // with a count of 0, since its loop then never runs.
    void FillList(LookupList& list, const char* const* names, int32_t count, const BuiltinShaderParamName* aliases, int32_t aliasCount)
    {
        list.reserve(static_cast<size_t>(count + aliasCount));
        // The index is stored in the entry because sorting moves entries away from their array
        // positions.
        for (int32_t i = 0; i < count; ++i)
            list.push_back(BuiltinShaderParamName{ names[i], i });
        for (int32_t i = 0; i < aliasCount; ++i)
            list.push_back(aliases[i]);
        // Stable, so if two entries had the same name, the canonical one, added first, would stay
        // in front and be the one FindInList returns.
        std::stable_sort(list.begin(), list.end(), [](const BuiltinShaderParamName& a, const BuiltinShaderParamName& b) {
            return std::strcmp(a.name, b.name) < 0;
        });
    }

    // Walks from the front and returns at the first exact, case-sensitive match. The index is that
    // of the parameter, not the place in the sorted list.
    int32_t FindInList(const LookupList& list, const char* name)
    {
        // strcmp must not be given null, so a null name counts as not found.
        if (name == nullptr)
            return -1;
        for (const BuiltinShaderParamName& entry : list)
        {
            if (std::strcmp(entry.name, name) == 0)
                return entry.index;
        }
        return -1;
    }
}

// Calling it again is harmless: existing lists are kept and not filled a second time.
void InitBuiltinShaderParamNames()
{
    if (s_Lists != nullptr)
        return;
    s_Lists = ORVIX_NEW(LookupLists, kMemShader)();
    FillList(s_Lists->perObjectMatrices, kPerObjectMatrixNames, kBuiltinPerObjectMatrixCount, nullptr, 0);
    FillList(s_Lists->vectors, kVectorNames, kBuiltinVectorParamCount, kVectorAliases, kBuiltinVectorAliasCount);
    FillList(s_Lists->matrices, kMatrixNames, kBuiltinMatrixParamCount, kMatrixAliases, kBuiltinMatrixAliasCount);
    FillList(s_Lists->textures, kTextureNames, kBuiltinTextureParamCount, nullptr, 0);
}

void CleanupBuiltinShaderParamNames()
{
    ORVIX_DELETE(s_Lists, kMemShader);
    // With the pointer cleared, lookups answer -1 again instead of reading freed lists.
    s_Lists = nullptr;
}

bool AreBuiltinShaderParamNamesInitialized()
{
    return s_Lists != nullptr;
}

int32_t FindBuiltinPerObjectMatrixParam(const char* name)
{
    return s_Lists != nullptr ? FindInList(s_Lists->perObjectMatrices, name) : -1;
}

// An alias and its canonical name give the same index, so a caller cannot tell which one was used:
// "glstate_light0_diffuse" and "orvix_LightColor0" both give 0.
int32_t FindBuiltinVectorParam(const char* name)
{
    return s_Lists != nullptr ? FindInList(s_Lists->vectors, name) : -1;
}

int32_t FindBuiltinMatrixParam(const char* name)
{
    return s_Lists != nullptr ? FindInList(s_Lists->matrices, name) : -1;
}

int32_t FindBuiltinTextureParam(const char* name)
{
    return s_Lists != nullptr ? FindInList(s_Lists->textures, name) : -1;
}

// Reads the static array, so it works before Init and after Cleanup too. A name found through an
// alias comes back in canonical form: index 10 gives "orvix_LightPosition2". The -1 of a failed
// lookup gives null.
const char* GetBuiltinVectorParamName(int32_t index)
{
    return index >= 0 && index < kBuiltinVectorParamCount ? kVectorNames[index] : nullptr;
}

// The index range covers canonical names alone; index 5 gives "_World2Shadow", whichever alias led
// to it.
const char* GetBuiltinMatrixParamName(int32_t index)
{
    return index >= 0 && index < kBuiltinMatrixParamCount ? kMatrixNames[index] : nullptr;
}

// Textures have no aliases, so a name and its index convert both ways without change.
const char* GetBuiltinTextureParamName(int32_t index)
{
    return index >= 0 && index < kBuiltinTextureParamCount ? kTextureNames[index] : nullptr;
}
