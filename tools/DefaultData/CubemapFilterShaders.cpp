/*
 * Produces three shader objects from built-in texts and either stores them in a shared-assets file
 * or makes another file refer to them there. Both paths first fill the caller's content struct,
 * then walk it by index, so names, texts and path IDs must keep one order. The caller owns the
 * shaders and releases them through the destroy function, after a failure too, since slots already
 * filled stay filled.
 */
#include "tools/DefaultData/CubemapFilterShaders.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Lighting/CubemapShaderTexts.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/DefaultLitContent.h"

namespace
{
    const char* const kNames[3] = { kCubeBlendShaderName, kCubeCopyShaderName, kCubeBlurShaderName };

    const char* TextOf(int32_t which)
    {
        return which == 0 ? GetCubeBlendShaderText() : which == 1 ? GetCubeCopyShaderText() : GetCubeBlurShaderText();
    }

    bool MakeShaders(CubemapFilterShaders& content)
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            // A filled slot is kept, so one content can serve both adding and mapping; producing
            // again would lose the only pointer to the first shader.
            if (content.shaders[i] != nullptr)
                continue;
            Object* object = Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateNormal);
            content.shaders[i] = dynamic_cast<Shader*>(object);
            if (content.shaders[i] == nullptr)
            {
                // An object of another type never reaches the slot, so the destroy function could
                // not release it later.
                if (object != nullptr)
                    DestroySingleObject(object);
                ErrorString(Format("The default data has no %s shader: the shader class cannot be produced", kNames[i]));
                return false;
            }
            content.shaders[i]->SetName(kNames[i]);
            if (!content.shaders[i]->SetScript(TextOf(i)))
            {
                ErrorString(Format("The default data's %s shader does not parse", kNames[i]));
                return false;
            }
        }
        return true;
    }
}

bool AddCubemapFilterShaders(SerializedFileWriter& sharedAssets, CubemapFilterShaders& content)
{
    if (!MakeShaders(content))
        return false;
    for (int32_t i = 0; i < 3; ++i)
        if (!sharedAssets.AddObject(content.shaders[i], kCubemapFilterShaderPathIDs[i]))
            return false;
    return true;
}

bool MapCubemapFilterShaders(SerializedFileWriter& mainData, ScriptMapper* mapper, CubemapFilterShaders& content)
{
    if (!MakeShaders(content))
        return false;
    ExternalReference sharedAssets;
    sharedAssets.pathName = kDefaultLitShaderFile;
    const int32_t file = mainData.AddExternal(sharedAssets);
    for (int32_t i = 0; i < 3; ++i)
    {
        // Nothing is added to mainData itself: the instance ID is tied to a place in the external
        // file. For i = 2 that is path ID 103, the one AddCubemapFilterShaders stores the blur
        // shader under.
        mainData.MapExternalObject(content.shaders[i]->GetInstanceID(), file, kCubemapFilterShaderPathIDs[i]);
        if (mapper != nullptr)
            mapper->AddShader(PPtr<Shader>(content.shaders[i]), kNames[i]);
    }
    return true;
}

void DestroyCubemapFilterShaders(CubemapFilterShaders& content)
{
    // The reference lets the slot itself be nulled, so a second call does nothing.
    for (Shader*& shader : content.shaders)
        if (shader != nullptr)
        {
            DestroySingleObject(shader);
            shader = nullptr;
        }
}
