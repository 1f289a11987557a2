/*
 * Makes a fixed set of built-in shaders, stores them in the shared assets file and makes them
 * reachable from the main data file. Both steps work on one SharedAssetShaders and create what it
 * lacks, so they can run in either order on the same instances. The fixed path IDs tie the two
 * files together. The caller releases the shaders with DestroySharedAssetShaders.
 */
#include "tools/DefaultData/SharedAssetShaders.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Lighting/CubemapShaderTexts.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/DefaultLitContent.h"
#include "tools/DefaultData/SkyboxShaders.h"

// Names, path IDs and the texts in TextOf are matched by index, so a new shader goes at the same
// place in all three and raises the count.
const char* const kSharedAssetShaderNames[kSharedAssetShaderCount] = { kCubeBlendShaderName, kCubeCopyShaderName, kCubeBlurShaderName,
    kSixSidedSkyboxShaderName, kCubemapSkyboxShaderName };
const int64_t kSharedAssetShaderPathIDs[kSharedAssetShaderCount] = { 101, 102, 103, 104, 105 };

namespace
{
    // Takes an index from 0 to 4. The table holds functions, so a text is fetched only when its
    // shader is made.
    const char* TextOf(int32_t which)
    {
        static const char* (*const kTexts[kSharedAssetShaderCount])() = { &GetCubeBlendShaderText, &GetCubeCopyShaderText, &GetCubeBlurShaderText,
            &GetSixSidedSkyboxShaderText, &GetCubemapSkyboxShaderText };
        return kTexts[which]();
    }

    // Fills the empty slots and keeps the filled ones, so a second call makes no duplicates. On
    // failure, the shaders already made stay in content for the caller to destroy.
    bool MakeShaders(SharedAssetShaders& content)
    {
        for (int32_t i = 0; i < kSharedAssetShaderCount; ++i)
        {
            if (content.shaders[i] != nullptr)
                continue;
            const char* name = kSharedAssetShaderNames[i];
            Object* object = Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateNormal);
            content.shaders[i] = dynamic_cast<Shader*>(object);
            if (content.shaders[i] == nullptr)
            {
                // An object of another class fails the cast and is in no slot, so it must be
                // destroyed here.
                if (object != nullptr)
                    DestroySingleObject(object);
                ErrorString(Format("The default data has no %s shader: the shader class cannot be produced", name));
                return false;
            }
            content.shaders[i]->SetName(name);
            if (!content.shaders[i]->SetScript(TextOf(i)))
            {
                ErrorString(Format("The default data's %s shader does not parse", name));
                return false;
            }
        }
        return true;
    }
}

bool AddSharedAssetShaders(SerializedFileWriter& sharedAssets, SharedAssetShaders& content)
{
    if (!MakeShaders(content))
        return false;
    for (int32_t i = 0; i < kSharedAssetShaderCount; ++i)
        if (!sharedAssets.AddObject(content.shaders[i], kSharedAssetShaderPathIDs[i]))
            return false;
    return true;
}

bool MapSharedAssetShaders(SerializedFileWriter& mainData, ScriptMapper* mapper, SharedAssetShaders& content)
{
    if (!MakeShaders(content))
        return false;
    ExternalReference sharedAssets;
    sharedAssets.pathName = kDefaultLitShaderFile;
    // The index of the shared assets file among mainData's externals; each mapping below pairs it
    // with a path ID, as in shader 0 at ID 101.
    const int32_t file = mainData.AddExternal(sharedAssets);
    for (int32_t i = 0; i < kSharedAssetShaderCount; ++i)
    {
        mainData.MapExternalObject(content.shaders[i]->GetInstanceID(), file, kSharedAssetShaderPathIDs[i]);
        // Without a mapper the places are still mapped, but no names are registered.
        if (mapper != nullptr)
            mapper->AddShader(PPtr<Shader>(content.shaders[i]), kSharedAssetShaderNames[i]);
    }
    return true;
}

void DestroySharedAssetShaders(SharedAssetShaders& content)
{
    // Taken by reference so that the slot itself is cleared: a repeated call does nothing, and the
    // shaders can be made again.
    for (Shader*& shader : content.shaders)
        if (shader != nullptr)
        {
            DestroySingleObject(shader);
            shader = nullptr;
        }
}
