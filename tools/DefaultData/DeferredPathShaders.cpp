// The default graphics settings' path shaders.
#include "tools/DefaultData/DeferredPathShaders.h"

#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Player/Graphics/GraphicsSettings.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Shaders/Shader.h"
#include "tools/DataWriter/SerializedFileWriter.h"

namespace
{
    // Compares the whole name, letter case included, and returns the first match or null. The row
    // stays in the built-in table, so the caller reads it and doesn't free it.
    const BuiltinResourceRow* FindRow(const char* name)
    {
        for (size_t i = 0; i < GetBuiltinResourceRowCount(); ++i)
            if (std::strcmp(GetBuiltinResourceRows()[i].name, name) == 0)
                return &GetBuiltinResourceRows()[i];
        return nullptr;
    }
}

void SetDefaultPathShaders(SerializedFileWriter& writer, Object& manager, std::vector<Object*>& made)
{
    GraphicsSettings* settings = dynamic_cast<GraphicsSettings*>(&manager);
    if (settings == nullptr)
        return;
    struct Slot
    {
        BuiltinShaderSettings* settings;
        const char* name;
    };
    const Slot slots[] = { { &settings->m_Deferred, "Internal-DeferredShading.shader" },
        { &settings->m_DeferredReflections, "Internal-DeferredReflections.shader" }, { &settings->m_LegacyDeferred, "Internal-PrePassLighting.shader" } };
    ExternalReference builtin;
    builtin.pathName = kBuiltinResourcePathName;
    // The external file is registered once, before the loop, because its index goes into the
    // mapping of each slot.
    const int32_t file = writer.AddExternal(builtin);
    for (const Slot& slot : slots)
    {
        const BuiltinResourceRow* row = FindRow(slot.name);
        // A slot whose name has no row, or whose shader can't be produced, is skipped and keeps
        // the reference it had; the other slots are still set.
        Object* shader = row != nullptr ? Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateNormal) : nullptr;
        if (shader == nullptr)
            continue;
        made.push_back(shader);
        writer.MapExternalObject(shader->GetInstanceID(), file, row->localFileID);
        slot.settings->m_Shader.SetInstanceID(shader->GetInstanceID());
    }
}
