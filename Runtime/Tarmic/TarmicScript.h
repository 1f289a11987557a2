// The script asset: the script class it names (assembly, namespace, class name), its behaviours'
// execution order, and the shared cache of that class.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Tarmic/ScriptingTypes.h"
#include "Runtime/Tarmic/TextAsset.h"

class TarmicScriptCache;

class TarmicScript : public TextAsset
{
public:
    typedef TextAsset Super;
    static constexpr int32_t kClassID = 115;
    static constexpr const char* kClassName = "TarmicScript";
    static constexpr bool kIsAbstract = false;
    static constexpr int16_t kTransferVersion = 4;

    explicit TarmicScript(MemLabelId label);
    ~TarmicScript() override;

    int32_t GetClassIDVirtual() const override;
    // Rebinds the cache, unless the object was read on the loading thread (mode bit 2), whose
    // post-read step rebound it already.
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    // Called right after the read, on the reading thread: rebinds the cache.
    void PrepareAfterLoad() override;
    // Releases the cache.
    void CleanupBeforeDestroy() override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const std::string& GetScriptClassName() const override { return m_ClassName; }

    // Sets the text, the names and the editor flag, zeroes the layout hash and registers the
    // script in the scripting manager's script set.
    void Init(const std::string& text, const std::string& className, const std::string& nameSpace, const std::string& assemblyName,
        bool isEditorScript);
    // The class named by the three names, or the missing-script cache when there is none.
    void Rebuild();
    // Releases the old cache, then takes the class's.
    void SetScriptClass(ScriptingClassPtr klass);

    ScriptingClassPtr GetScriptClass() const;
    // -1 (not yet initialized) without a cache.
    int32_t GetScriptType() const;
    TarmicScriptCache* GetScriptCache() const { return m_ScriptCache; }
    // "Namespace.Class", or the class name alone without a namespace.
    std::string GetFullName() const;

    const std::string& GetNamespace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash; }
    bool IsEditorScript() const { return m_IsEditorScript; }

private:
    void ReleaseCache();

    int32_t m_ExecutionOrder;
    Hash128 m_PropertiesHash;
    TarmicScriptCache* m_ScriptCache;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    bool m_IsEditorScript;
};

// A run-time script asset for a class that has none: the class's names, its image name with
// "dll" appended as the assembly, woken as a created object. Null for a null class.
TarmicScript* CreateTarmicScriptForClass(ScriptingClassPtr klass);
