// Serialized test classes for cloning: a component and an asset with plain fields and references,
// both recording their after-load calls, and stand-in script hooks that bind script behaviours.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/ScriptComponentBridge.h"
#include "tests/Support/TestObjectClass.h"

// One after-load call: who, with which mode, and the copied value it saw then.
struct CloneAwakeRecord
{
    int32_t instanceID;
    int32_t mode;
    int32_t valueSeen;
};
std::vector<CloneAwakeRecord>& CloneAwakeLog();

class CloneProbe : public Component
{
public:
    ORVIX_TEST_SERIALIZED_CLASS(CloneProbe, Component, 317, "CloneProbe")
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t m_Value = 0;
    std::string m_Text;
    std::vector<PPtr<Object>> m_Links;
};

// An asset-like object (think of a material): a name, a value and a reference to another asset.
class CloneProbeAsset : public NamedObject
{
public:
    ORVIX_TEST_SERIALIZED_CLASS(CloneProbeAsset, NamedObject, 318, "CloneProbeAsset")
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t m_Value = 0;
    PPtr<Object> m_Texture;
};

void EnsureCloneTestClassesRegistered();

// Installs script hooks that keep a (script asset, script class) binding per behaviour, the way
// the script bridge does, and puts the previous hooks back when it goes.
class ScopedScriptBindingHooks
{
public:
    struct Binding
    {
        Object* script;
        ScriptingClassPtr klass;
    };

    ScopedScriptBindingHooks();
    ~ScopedScriptBindingHooks();
    ScopedScriptBindingHooks(const ScopedScriptBindingHooks&) = delete;
    ScopedScriptBindingHooks& operator=(const ScopedScriptBindingHooks&) = delete;

    void Bind(Component& behaviour, Object* script, ScriptingClassPtr klass);
    // A binding with no script and no class when the behaviour was never bound.
    Binding Get(const Component& behaviour) const;
    int32_t BindCount() const;
    // Distinct opaque class handles; only ever compared.
    static ScriptingClassPtr FakeClass(int index);

private:
    ScriptComponentHooks m_Saved;
};
