// Field walks and registration of the clone test classes, and the stand-in script binding hooks.
#include "tests/Runtime/Core/Clone/CloneTestClasses.h"

#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

namespace
{
    // Gives the test classes their field walks and records what cloning does to them. Each
    // after-load call appends the instance ID, the mode and the value held at that moment to one
    // shared log, which shows whether data arrived before the wake. The script hooks work on a
    // shared map from behaviour to binding, which ScopedScriptBindingHooks clears when it is built
    // and when it goes, so only one such scope should be live at a time.
    std::vector<CloneAwakeRecord> s_AwakeLog;

    // Keyed by address; the behaviour itself is never read through the key.
    std::map<const Component*, ScopedScriptBindingHooks::Binding> s_Bindings;
    int32_t s_BindCount = 0;
    // Only the addresses matter: each element gives one distinct handle, so FakeClass accepts 0 to
    // 3.
    int s_ClassTokens[4];

    ScriptingClassPtr BoundClass(Component& component)
    {
        auto it = s_Bindings.find(&component);
        return it != s_Bindings.end() ? it->second.klass : nullptr;
    }

    Object* BoundScript(Component& component)
    {
        auto it = s_Bindings.find(&component);
        return it != s_Bindings.end() ? it->second.script : nullptr;
    }

    void SetBoundScript(Component& behaviour, Object* script, ScriptingClassPtr klass)
    {
        // Counts calls through the hook only; Bind writes to the map without passing here.
        ++s_BindCount;
        s_Bindings[&behaviour] = ScopedScriptBindingHooks::Binding{ script, klass };
    }
}

std::vector<CloneAwakeRecord>& CloneAwakeLog()
{
    return s_AwakeLog;
}

void CloneProbe::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    s_AwakeLog.push_back(CloneAwakeRecord{ GetInstanceID(), mode, m_Value });
}

template<class TransferFunction>
void CloneProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_Links, "m_Links");
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(CloneProbe)

void CloneProbeAsset::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    s_AwakeLog.push_back(CloneAwakeRecord{ GetInstanceID(), mode, m_Value });
}

template<class TransferFunction>
void CloneProbeAsset::Transfer(TransferFunction& transfer)
{
    // The walk needs a string it can write to, so the name goes through a local. When writing, it
    // carries the current name out; when reading, it is overwritten and handed to SetName.
    std::string name(GetName());
    transfer.Transfer(name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        SetName(name.c_str());
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Texture, "m_Texture");
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(CloneProbeAsset)

void EnsureCloneTestClassesRegistered()
{
    EnsureGameObjectTestEnvironment();
    EnsureTestClassRegistered<CloneProbe>();
    EnsureTestClassRegistered<CloneProbeAsset>();
}

ScopedScriptBindingHooks::ScopedScriptBindingHooks()
    : m_Saved(GetScriptComponentHooks())
{
    s_Bindings.clear();
    s_BindCount = 0;
    // Hooks not set below stay null.
    ScriptComponentHooks hooks = {};
    hooks.getComponentScriptClass = &BoundClass;
    hooks.getBehaviourScript = &BoundScript;
    hooks.setBehaviourScript = &SetBoundScript;
    SetScriptComponentHooks(hooks);
}

ScopedScriptBindingHooks::~ScopedScriptBindingHooks()
{
    SetScriptComponentHooks(m_Saved);
    s_Bindings.clear();
}

void ScopedScriptBindingHooks::Bind(Component& behaviour, Object* script, ScriptingClassPtr klass)
{
    s_Bindings[&behaviour] = Binding{ script, klass };
}

ScopedScriptBindingHooks::Binding ScopedScriptBindingHooks::Get(const Component& behaviour) const
{
    auto it = s_Bindings.find(&behaviour);
    // Avoids operator[], which would add an entry for an unknown behaviour.
    return it != s_Bindings.end() ? it->second : Binding{ nullptr, nullptr };
}

int32_t ScopedScriptBindingHooks::BindCount() const
{
    return s_BindCount;
}

ScriptingClassPtr ScopedScriptBindingHooks::FakeClass(int index)
{
    return reinterpret_cast<ScriptingClassPtr>(&s_ClassTokens[index]);
}
