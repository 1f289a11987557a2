// The built-in resource file: one default object per row whose class exists; shaders with their
// PassForge text.
#include "tools/DataWriter/BuiltinResourcesWriter.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTreeTransfer.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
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
}

bool WriteBuiltinResourcesFile(const std::string& dataFolder, const SerializedFileWriteSettings& settings)
{
    SerializedFileWriter writer(settings);
    std::vector<Object*> objects;
    const BuiltinResourceRow* rows = GetBuiltinResourceRows();
    for (size_t i = 0; i < GetBuiltinResourceRowCount(); ++i)
    {
        Object* object = Object::Produce(rows[i].classID, 0, kMemBaseObject, kCreateNormal);
        if (object == nullptr)
            continue;
        objects.push_back(object);
        if (!HasStoredForm(*object))
            continue;
        object->Reset();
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
        writer.AddObject(object, rows[i].localFileID);
    }
    const std::string path = AppendPathName(dataFolder, kBuiltinResourceFileName);
    const bool written = writer.WriteToFile(path.c_str());
    for (Object* object : objects)
        DestroySingleObject(object);
    return written;
}
