// The script asset, its stored form (with the reading of the first stored forms), and its cache.
#include "Runtime/Tarmic/TarmicScript.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScriptCache.h"

namespace
{
    // Keeps a script asset's names in step with the script class they point to. The names are read
    // from storage or set by Init, Rebuild looks the class up by them, and SetScriptClass swaps in
    // the shared cache of that class. The asset owns one reference to its cache and gives it back
    // on rebinding, on clean-up and on destruction. Init does not bind a class by itself, so a
    // caller follows it with AwakeFromLoad or Rebuild, as CreateTarmicScriptForClass does.
    constexpr uint32_t kStoredFieldMetaFlags = 16;
    constexpr uint32_t kEditorFlagMetaFlags = 1;
    // The awake mode bit of objects read on the loading thread.
    constexpr int32_t kDidLoadThreadedAwakeBit = 2;

    // The first stored forms named the assembly by an identifier instead of a file name.
    void ConvertAssemblyIdentifier(const std::string& identifier, std::string& assemblyName, std::string& nameSpace)
    {
        if (identifier == "Orvix Engine Special")
        {
            assemblyName = "OrvixEngine.dll";
            nameSpace = "OrvixEngine";
        }
        else if (identifier == "Orvix Editor Special")
        {
            assemblyName = "OrvixEditor.dll";
            nameSpace = "OrvixEditor";
        }
        else
        {
            // An identifier of "CSharp" gives "Assembly - CSharp.dll"; the namespace keeps the
            // value the caller passed in.
            assemblyName = "Assembly - " + identifier + ".dll";
        }
    }
}

TarmicScript::TarmicScript(MemLabelId label)
    : TextAsset(label)
    , m_ExecutionOrder(0)
    , m_ScriptCache(nullptr)
    , m_IsEditorScript(false)
{
}

TarmicScript::~TarmicScript()
{
    ReleaseCache();
}

int32_t TarmicScript::GetClassIDVirtual() const
{
    return kClassID;
}

template<class TransferFunction>
void TarmicScript::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kTransferVersion);
    TransferTextAssetFields(transfer);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kStoredFieldMetaFlags);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kStoredFieldMetaFlags);
    transfer.Transfer(m_ClassName, "m_ClassName", kStoredFieldMetaFlags);
    transfer.Transfer(m_Namespace, "m_Namespace", kStoredFieldMetaFlags);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kStoredFieldMetaFlags);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kEditorFlagMetaFlags);
    if constexpr (TransferFunction::IsConvertingRead())
    {
        // Runs after the name fields above, because it overwrites what they read. When the stored
        // data has no identifier field, the names stay as they are.
        if (transfer.IsStoredVersionAtMost(1))
        {
            std::string identifier;
            transfer.Transfer(identifier, "m_AssemblyIdentifier");
            if (transfer.DidReadLastField())
                ConvertAssemblyIdentifier(identifier, m_AssemblyName, m_Namespace);
        }
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(TarmicScript)

void TarmicScript::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    if ((awakeMode & kDidLoadThreadedAwakeBit) == 0)
        Rebuild();
}

void TarmicScript::PrepareAfterLoad()
{
    Rebuild();
}

void TarmicScript::CleanupBeforeDestroy()
{
    ReleaseCache();
    Super::CleanupBeforeDestroy();
}

void TarmicScript::Init(const std::string& text, const std::string& className, const std::string& nameSpace, const std::string& assemblyName,
    bool isEditorScript)
{
    m_Script = text;
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
    m_IsEditorScript = isEditorScript;
    m_PropertiesHash.Clear();
    if (TarmicManager* manager = GetScriptingManagerPtr())
        manager->RegisterScript(*this);
}

void TarmicScript::Rebuild()
{
    // A failed lookup still binds a cache, the one for a null class, so GetScriptType can tell a
    // missing class from an asset that was never bound.
    SetScriptClass(ScriptingFindClass(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str()));
}

void TarmicScript::SetScriptClass(ScriptingClassPtr klass)
{
    // The new reference is taken before the old one is given back. When both are for the same
    // class, the cache is still in use in between and is not freed and built again.
    TarmicScriptCache* cache = TarmicScriptCache::Get(klass, GetInstanceID());
    ReleaseCache();
    m_ScriptCache = cache;
}

void TarmicScript::ReleaseCache()
{
    if (m_ScriptCache == nullptr)
        return;
    // The member is cleared first, so this object does not point at a cache it has given up. The
    // destructor's call after CleanupBeforeDestroy then finds null and does nothing.
    TarmicScriptCache* cache = m_ScriptCache;
    m_ScriptCache = nullptr;
    cache->Release();
}

ScriptingClassPtr TarmicScript::GetScriptClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetClass() : nullptr;
}

int32_t TarmicScript::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetScriptType() : kScriptTypeNotInitialized;
}

std::string TarmicScript::GetFullName() const
{
    return m_Namespace.empty() ? m_ClassName : m_Namespace + "." + m_ClassName;
}

TarmicScript* CreateTarmicScriptForClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    Object* object = Object::Produce(TarmicScript::kClassID, 0, kMemBaseObject, kCreateNormal);
    if (object == nullptr)
        return nullptr;
    TarmicScript* script = static_cast<TarmicScript*>(object);
    const char* nameSpace = ScriptingClassGetNamespace(klass);
    // Below, "Game" becomes "Game.dll" while "Game.dll" stays as it is. Names under four
    // characters are extended without the comparison, which needs at least that many.
    std::string assembly = ScriptingClassGetAssemblyName(klass) != nullptr ? ScriptingClassGetAssemblyName(klass) : "";
    // Images are known by their file names here; a bare assembly name gets the extension.
    if (assembly.size() < 4 || assembly.compare(assembly.size() - 4, 4, ".dll") != 0)
        assembly += ".dll";
    script->Init("", ScriptingClassGetName(klass), nameSpace != nullptr ? nameSpace : "", assembly, false);
    script->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return script;
}
