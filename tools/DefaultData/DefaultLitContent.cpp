/*
 * Makes the Standard shader and one material that uses it, and adds them to two different files:
 * the shader to the shared assets, the material to the main data, which reaches the shader through
 * an external reference. Both steps share one DefaultLitContent, so whichever runs first makes the
 * shader and the other reuses it. The content owns both objects until DestroyDefaultLitContent.
 */
#include "tools/DefaultData/DefaultLitContent.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/StandardShaderText.h"
#include "tools/DataWriter/SerializedFileWriter.h"

const char kDefaultLitShaderFile[] = "sharedassets0.assets";
const char kDefaultLitMaterialName[] = "Default-Lit";

namespace
{
    bool MakeShader(DefaultLitContent& content)
    {
        if (content.shader != nullptr)
            return true;
        Object* object = Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateNormal);
        content.shader = dynamic_cast<Shader*>(object);
        if (content.shader == nullptr)
        {
            // An object of another type is not held by the content, so it has to be destroyed
            // here.
            if (object != nullptr)
                DestroySingleObject(object);
            ErrorString("The default data has no Standard shader: the shader class cannot be produced");
            return false;
        }
        content.shader->SetName(kStandardShaderName);
        // Without a device every program passes the platform check, so a text that fails here
        // fails on every device.
        if (!content.shader->SetScript(GetStandardShaderText()))
        {
            ErrorString("The default data's Standard shader does not parse");
            return false;
        }
        return true;
    }
}

bool AddDefaultLitShader(SerializedFileWriter& sharedAssets, DefaultLitContent& content)
{
    return MakeShader(content) && sharedAssets.AddObject(content.shader, kDefaultLitShaderPathID);
}

bool AddDefaultLitMaterial(SerializedFileWriter& mainData, ScriptMapper* mapper, DefaultLitContent& content)
{
    if (!MakeShader(content))
        return false;
    content.material = Orvix::Material::CreateMaterial(content.shader, 0);
    if (content.material == nullptr)
    {
        ErrorString("The default data has no material: the material class cannot be produced");
        return false;
    }
    content.material->SetName(kDefaultLitMaterialName);
    ExternalReference sharedAssets;
    sharedAssets.pathName = kDefaultLitShaderFile;
    // The path ID must be the one AddDefaultLitShader stores the shader at, or the material's
    // reference would lead to nothing or to another object.
    mainData.MapExternalObject(content.shader->GetInstanceID(), mainData.AddExternal(sharedAssets), kDefaultLitShaderPathID);
    // The mapper is optional; with one, the shader can also be found by name.
    if (mapper != nullptr)
        mapper->AddShader(PPtr<Shader>(content.shader), kStandardShaderName);
    return mainData.AddObject(content.material);
}

void DestroyDefaultLitContent(DefaultLitContent& content)
{
    // The material goes first, as it refers to the shader.
    if (content.material != nullptr)
        DestroySingleObject(content.material);
    if (content.shader != nullptr)
        DestroySingleObject(content.shader);
    // Clearing the pointers makes a second call harmless and lets the content be filled anew.
    content = DefaultLitContent();
}
