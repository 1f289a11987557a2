// The built-in resource file: one default object per row whose class exists; shaders with their
// PassForge text.
#include "tools/DataWriter/BuiltinResourcesWriter.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/DataWriter/SoftFalloffTexture.h"
#include "tools/DataWriter/FontWriter.h"
#include "tools/DataWriter/LightVolumeMeshes.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    // A class without transfers describes no root node; stored anyway, its empty type would make
    // the whole file unreadable.
    bool HasStoredForm(Object& object)
    {
        TypeTree tree;
        GenerateTypeTree(object, tree, 0);
        return !tree.Nodes().empty() && std::strcmp(tree.GetString(tree.Nodes()[0].m_NameStrOffset), "Base") == 0;
    }

    constexpr int32_t kMaterialClassID = 21;

    // A material's reset binds the error shader, which only a running engine's built-in lookup can
    // find; a material stored without a shader draws with the error shader of the engine that
    // loads it, so the written file never depends on the writer's engine state.
    void ResetForWriting(Object& object)
    {
        if (!object.IsDerivedFromClassID(kMaterialClassID))
            object.Reset();
    }

    // The built-in font is a dynamic font over the DejaVu Sans bytes, drawn with the material and
    // texture of its own name when this build has them.
    bool MakeBuiltinFont(TextRenderingPrivate::Font& font, const char* name, const BuiltinResourceObjects& written)
    {
        std::string error;
        if (!MakeDynamicFontFromFile(font, kBuiltinFontFile, GetBuiltinFontNames(), kBuiltinFontSize, error))
        {
            ErrorString("The built-in font " + std::string(name) + " could not be made: " + error + ".");
            return false;
        }
        Orvix::Material* material = nullptr;
        Texture* texture = nullptr;
        Shader* shader = nullptr;
        for (const auto& entry : written)
        {
            if (std::strcmp(entry.first, "Font.shader") == 0)
                shader = dynamic_cast<Shader*>(entry.second);
            if (std::strcmp(entry.first, name) != 0)
                continue;
            if (entry.second->IsDerivedFromClassID(kMaterialClassID))
                material = dynamic_cast<Orvix::Material*>(entry.second);
            else if (entry.second->IsDerivedFromClassID(Texture::kClassID))
                texture = dynamic_cast<Texture*>(entry.second);
        }
        // The font's material draws its glyph texture with the font shader, as a font made at run
        // time does; without a shader every text would draw with the error shader.
        if (material != nullptr)
        {
            font.m_DefaultMaterial.SetInstanceID(material->GetInstanceID());
            if (shader != nullptr)
                material->SetShader(shader);
            // Stored as a reference only: the glyph texture has no size until the font fills it.
            if (texture != nullptr)
                material->GetSavedProperties().m_TexEnvs[MakePropertyName("_MainTex")].m_Texture = PPtr<Texture>(texture);
        }
        if (texture != nullptr)
            font.m_Texture.SetInstanceID(texture->GetInstanceID());
        return true;
    }
}

namespace
{
    std::vector<BuiltinResourceCompleter>& Completers()
    {
        static std::vector<BuiltinResourceCompleter> s_Completers;
        return s_Completers;
    }
}

void AddBuiltinResourceCompleter(BuiltinResourceCompleter completer)
{
    for (BuiltinResourceCompleter known : Completers())
        if (known == completer)
            return;
    Completers().push_back(completer);
}

bool WriteBuiltinResourcesFile(const std::string& dataFolder, const SerializedFileWriteSettings& settings)
{
    // The table's fixed IDs put the default skin's asset before the script row that names its class;
    // the skin's loader fetches the script first.
    SerializedFileWriteSettings builtinSettings = settings;
    builtinSettings.scriptsMayFollowBehaviours = true;
    SerializedFileWriter writer(builtinSettings);
    std::vector<Object*> objects;
    BuiltinResourceObjects written;
    std::vector<std::pair<TextRenderingPrivate::Font*, const char*>> fonts;
    const BuiltinResourceRow* rows = GetBuiltinResourceRows();
    for (size_t i = 0; i < GetBuiltinResourceRowCount(); ++i)
    {
        Object* object = Object::Produce(rows[i].classID, 0, kMemBaseObject, kCreateNormal);
        if (object == nullptr)
            continue;
        objects.push_back(object);
        if (!HasStoredForm(*object))
            continue;
        ResetForWriting(*object);
        object->SetName(rows[i].name);
        // A shader is stored with its text; shaders the engine has no text for stay out.
        // Tests may register a stand-in under the shader's class ID: only a real shader gets text.
        if (Shader* shader = dynamic_cast<Shader*>(object))
        {
            const char* text = FindBuiltinShaderText(rows[i].name);
            if (text == nullptr)
                continue;
            shader->SetScript(text);
        }
        // The light volumes and the probe cube of the deferred paths are built here.
        if (Mesh* mesh = dynamic_cast<Mesh*>(object))
            BuildLightVolumeMesh(*mesh, rows[i].name);
        // The spot lights' default cookie is computed here.
        if (std::strcmp(rows[i].name, "Soft.psd") == 0)
            if (Texture2D* soft = dynamic_cast<Texture2D*>(object))
                if (!MakeSoftFalloffTexture(*soft))
                    ErrorString("The built-in texture Soft.psd could not be made.");
        writer.AddObject(object, rows[i].localFileID);
        written.emplace_back(rows[i].name, object);
        if (auto* font = dynamic_cast<TextRenderingPrivate::Font*>(object))
            fonts.emplace_back(font, rows[i].name);
    }
    bool ok = true;
    for (const auto& font : fonts)
        ok = MakeBuiltinFont(*font.first, font.second, written) && ok;
    for (BuiltinResourceCompleter completer : Completers())
        ok = ok && completer(written);
    const std::string path = AppendPathName(dataFolder, kBuiltinResourceFileName);
    ok = ok && writer.WriteToFile(path.c_str());
    if (ok && !fonts.empty())
        ok = WriteBuiltinFontLicence(dataFolder);
    for (Object* object : objects)
        DestroySingleObject(object);
    return ok;
}
