// The shader object, the error shader it falls back to, and the queue of shaders waiting for
// that fallback.
#include "Runtime/Shaders/Shader.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Serialize/Transfer/TransferFunctions.h"
#include "Runtime/Shaders/ShaderRuntime.h"

namespace
{
    typedef std::vector<int32_t, LabelAllocator<int32_t, kMemShader>> InstanceIDArray;

    // The error shader belongs to the built-in resources; the cache only points at it, and the
    // shader's destructor clears the cache when it goes first.
    Shader* s_ErrorShader = nullptr;
    // Set at the first failed load of a run of failures, so a frame-by-frame retry logs once.
    bool s_ErrorShaderFailureLogged = false;

    // Instance IDs, not pointers: a queued shader may be destroyed before the queue is resolved.
    // Made on first use and freed by the class clean-up, never by a static destructor that could
    // run after the memory manager has gone.
    InstanceIDArray* s_FallbackQueue = nullptr;

    InstanceIDArray& FallbackQueue()
    {
        if (s_FallbackQueue == nullptr)
            s_FallbackQueue = ORVIX_NEW(InstanceIDArray, kMemShader)();
        return *s_FallbackQueue;
    }
}

Shader::Shader(MemLabelId label)
    : NamedObject(label)
    , m_ShaderIsBaked(false)
    , m_UsesErrorShader(false)
{
}

Shader::~Shader()
{
    if (s_ErrorShader == this)
        s_ErrorShader = nullptr;
}

int32_t Shader::GetClassIDVirtual() const
{
    return kClassID;
}

template<class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    std::string name = GetName();
    transfer.Transfer(name, "m_Name");
    transfer.Align();
    transfer.Transfer(m_Script, "m_Script");
    transfer.Align();
    transfer.Transfer(m_PathName, "m_PathName");
    transfer.Align();
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Transfer(m_ShaderIsBaked, "m_ShaderIsBaked");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        SetName(name.c_str());
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Shader)

void Shader::SetScript(const std::string& script)
{
    m_Script = script;
    m_UsesErrorShader = false;
}

Shader* Shader::GetErrorShader()
{
    if (s_ErrorShader != nullptr)
        return s_ErrorShader;

    Object* object = nullptr;
    BuiltinShaderLookup lookup = GetBuiltinShaderLookup();
    if (lookup != nullptr)
        object = lookup(kClassID, kErrorShaderName);
    // The lookup answers by class ID, but a file could still hold another class under the name.
    if (object != nullptr && object->IsDerivedFromClassID(kClassID))
    {
        s_ErrorShader = static_cast<Shader*>(object);
        s_ErrorShaderFailureLogged = false;
        return s_ErrorShader;
    }
    if (!s_ErrorShaderFailureLogged)
    {
        s_ErrorShaderFailureLogged = true;
        if (lookup == nullptr)
            ErrorString(Format("The error shader \"%s\" cannot be loaded: no built-in shader lookup is installed", kErrorShaderName));
        else
            ErrorString(Format("The error shader \"%s\" could not be loaded", kErrorShaderName));
    }
    return nullptr;
}

void Shader::LoadErrorShader()
{
    GetErrorShader();
}

void Shader::QueueForFallback(Shader* shader)
{
    if (shader == nullptr)
        return;
    InstanceIDArray& queue = FallbackQueue();
    const int32_t instanceID = shader->GetInstanceID();
    if (std::find(queue.begin(), queue.end(), instanceID) == queue.end())
        queue.push_back(instanceID);
}

size_t Shader::GetQueuedFallbackCount()
{
    return s_FallbackQueue != nullptr ? s_FallbackQueue->size() : 0;
}

void Shader::ResolveAllFallbacks()
{
    if (s_FallbackQueue == nullptr || s_FallbackQueue->empty())
        return;
    InstanceIDArray& queue = *s_FallbackQueue;
    // Swapped out first: nothing a shader does while switching can touch the list being walked.
    InstanceIDArray pending;
    pending.swap(queue);
    for (int32_t instanceID : pending)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr || !object->IsDerivedFromClassID(kClassID))
            continue;
        Shader* shader = static_cast<Shader*>(object);
        // The error shader has nothing to fall back to.
        if (shader == s_ErrorShader)
            continue;
        shader->m_UsesErrorShader = true;
    }
}

void Shader::CleanupShaderClass()
{
    s_ErrorShader = nullptr;
    s_ErrorShaderFailureLogged = false;
    if (s_FallbackQueue != nullptr)
    {
        ORVIX_DELETE(s_FallbackQueue, kMemShader);
        s_FallbackQueue = nullptr;
    }
}
