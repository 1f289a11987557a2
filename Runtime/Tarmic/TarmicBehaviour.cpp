// The script component's binding to its script and its stored form.
#include "Runtime/Tarmic/TarmicBehaviour.h"

#include "Platform/Tarmic/TarmicLayout.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/Transfer/TransferFunctions.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicScriptCache.h"
#include "Runtime/Tarmic/TransferScriptFields.h"

TarmicBehaviour::TarmicBehaviour(MemLabelId label)
    : Behaviour(label)
    , m_ScriptCache(nullptr)
    , m_BoundScriptID(0)
{
}

TarmicBehaviour::~TarmicBehaviour()
{
    ReleaseScript();
}

int32_t TarmicBehaviour::GetClassIDVirtual() const
{
    return kClassID;
}

void TarmicBehaviour::CleanupBeforeDestroy()
{
    ReleaseScript();
    Super::CleanupBeforeDestroy();
}

void TarmicBehaviour::ReleaseScript()
{
    if (m_ScriptCache != nullptr)
        m_ScriptCache->Release();
    m_ScriptCache = nullptr;
    m_BoundScriptID = 0;
}

ScriptingClassPtr TarmicBehaviour::GetScriptClass() const
{
    return m_ScriptCache != nullptr && GetInstance() != nullptr ? m_ScriptCache->GetClass() : nullptr;
}

void TarmicBehaviour::SetScript(TarmicScript* script)
{
    m_Script = PPtr<TarmicScript>(script);
    m_BoundScriptID = m_Script.GetInstanceID();
    if (m_ScriptCache != nullptr)
        m_ScriptCache->Release();
    m_ScriptCache = nullptr;
    SetCachedScriptingObject(nullptr);
    if (script == nullptr || !IsValidScriptType(script->GetScriptType()) || script->GetScriptCache() == nullptr)
        return;
    ScriptingClassPtr klass = script->GetScriptClass();
    if (klass == nullptr)
        return;
    if (ScriptingClassInstanceSize(klass) < static_cast<int32_t>(Tarmic::kBoundObjectSize))
    {
        ErrorStringObject(Format("The script class %s cannot stand for a script behaviour.", ScriptingClassGetName(klass)), GetInstanceID());
        return;
    }
    ScriptingObjectPtr instance = ScriptingObjectNew(klass);
    if (instance == nullptr)
        return;
    m_ScriptCache = script->GetScriptCache();
    m_ScriptCache->AddRef();
    BindScriptingObject(instance, this);
    ScriptingRunConstructor(instance);
}

void TarmicBehaviour::SetScriptOnLoad(Object& behaviour, int32_t scriptInstanceID, Object* script)
{
    TarmicBehaviour* self = behaviour.GetClassIDVirtual() == kClassID ? dynamic_cast<TarmicBehaviour*>(&behaviour) : nullptr;
    if (self == nullptr)
        return;
    self->SetScript(script != nullptr && script->IsDerivedFromClassID(TarmicScript::kClassID) ? static_cast<TarmicScript*>(script) : nullptr);
    self->m_Script = PPtr<TarmicScript>(scriptInstanceID);
    self->m_BoundScriptID = scriptInstanceID;
}

std::string TarmicBehaviour::DescribeScript(Object& object)
{
    TarmicBehaviour* behaviour = object.GetClassIDVirtual() == kClassID ? dynamic_cast<TarmicBehaviour*>(&object) : nullptr;
    if (behaviour == nullptr)
        return std::string();
    ScriptingClassPtr klass = behaviour->GetScriptClass();
    if (klass == nullptr)
        return std::string();
    const char* nameSpace = ScriptingClassGetNamespace(klass);
    if (nameSpace != nullptr && nameSpace[0] != '\0')
        return std::string(nameSpace) + "." + ScriptingClassGetName(klass);
    return ScriptingClassGetName(klass);
}

template<class TransferFunction>
void TarmicBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script");
    transfer.Transfer(m_EditorName, "m_Name");
    if constexpr (TransferFunction::IsReading())
    {
        // Objects may not be loaded from inside a read: a script not in memory yet binds nothing.
        if (m_Script.GetInstanceID() != m_BoundScriptID || GetInstance() == nullptr)
        {
            Object* script = Object::IDToPointer(m_Script.GetInstanceID());
            SetScript(script != nullptr && script->IsDerivedFromClassID(TarmicScript::kClassID) ? static_cast<TarmicScript*>(script) : nullptr);
        }
    }
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || m_ScriptCache == nullptr)
        return;
    ScriptingClassPtr klass = m_ScriptCache->GetClass();
    if constexpr (TransferFunction::IsTypeTreeGenerator())
        transfer.SetScriptData(instance, static_cast<size_t>(ScriptingClassInstanceSize(klass)));
    if constexpr (TransferFunction::IsConvertingRead())
        transfer.SetActiveTypeName(ScriptingClassGetName(klass));
    TransferScriptFields(transfer, instance, klass, m_ScriptCache);
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(TarmicBehaviour)
