// The script manager: its stored assembly list, class lookup by name, and the runtime's start and
// shutdown with the engine.
#include "Runtime/Tarmic/TarmicManager.h"

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Tarmic/CommonScriptMethods.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingGC.h"
#include "Runtime/Tarmic/ScriptingExceptions.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingRuntime.h"

namespace
{
    // Whether the log hook is ours to remove: another owner may have installed its own since.
    bool s_LogHookInstalled = false;
}

TarmicManager::TarmicManager(MemLabelId label)
    : Super(label)
{
}

TarmicManager::~TarmicManager()
{
    if (s_LogHookInstalled && GetScriptingManagerPtr() == this)
    {
        SetLogPreprocessHook(nullptr);
        s_LogHookInstalled = false;
    }
}

int32_t TarmicManager::GetClassIDVirtual() const
{
    return kClassID;
}

template<class TransferFunction>
void TarmicManager::Transfer(TransferFunction& transfer)
{
    // The game-manager part has no fields of its own.
    transfer.SetVersion(kTransferVersion);
    transfer.Transfer(m_Scripts, "m_Scripts");
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(TarmicManager)

void TarmicManager::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    LoadAssemblies();
    FillCommonScriptClasses();
    RebuildClassIDToScriptClass();
    SetLogPreprocessHook(&ScriptStackTraceLogHook);
    s_LogHookInstalled = true;
}

void TarmicManager::LoadAssemblies()
{
    m_AssemblyImages.resize(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        // An empty name keeps its slot as it was, so later indexes keep their meaning.
        if (m_AssemblyNames[i].empty())
            continue;
        // The runtime's images are compiled in; opening an assembly finds its image by name.
        m_AssemblyImages[i] = Tarmic::ImageFromName(m_AssemblyNames[i].c_str());
    }
    ScriptingInvocation registerCatcher("OrvixEngine.dll", "OrvixEngine", "UnhandledExceptionHandler", "RegisterUECatcher");
    registerCatcher.Invoke();
}

ScriptingClassPtr TarmicManager::FindClass(const char*, const char* nameSpace, const char* name) const
{
    if (ScriptingClassPtr klass = ScriptingClassFromName(ScriptingGetCorlib(), nameSpace, name))
        return klass;
    for (ScriptingImagePtr image : m_AssemblyImages)
    {
        if (image == nullptr)
            continue;
        if (ScriptingClassPtr klass = ScriptingClassFromName(image, nameSpace, name))
            return klass;
    }
    return nullptr;
}

ScriptingClassPtr TarmicManager::FindEngineClass(const char* name, bool noLog) const
{
    ScriptingClassPtr klass = nullptr;
    if (!m_AssemblyImages.empty() && m_AssemblyImages[0] != nullptr)
        klass = ScriptingClassFromName(m_AssemblyImages[0], "OrvixEngine", name);
    if (klass == nullptr && !noLog)
        ErrorString(Format("Tarmic Class %s couldn't be found! This might lead to random crashes later on!", name != nullptr ? name : ""));
    return klass;
}

int32_t TarmicManager::GetAssemblyIndexFromImage(ScriptingImagePtr image) const
{
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
        if (m_AssemblyImages[i] == image)
            return static_cast<int32_t>(i);
    return -1;
}

ScriptingClassPtr TarmicManager::FindScriptClass(const char* assemblyName, const char* nameSpace, const char* name) const
{
    return FindClass(assemblyName, nameSpace, name);
}

ScriptingImagePtr TarmicManager::GetEngineAssemblyImage() const
{
    return m_AssemblyImages.empty() ? nullptr : m_AssemblyImages[0];
}

TarmicManager* GetScriptingManagerPtr()
{
    return static_cast<TarmicManager*>(GetManagerFromContext(kTarmicManagerSlot));
}

TarmicManager& GetScriptingManager()
{
    return *GetScriptingManagerPtr();
}

ScriptingClassPtr FindEngineScriptClass(const char* name, bool noLog)
{
    const TarmicManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
    {
        if (!noLog)
            ErrorString(Format("Tarmic Class %s couldn't be found! This might lead to random crashes later on!", name != nullptr ? name : ""));
        return nullptr;
    }
    return manager->FindEngineClass(name, noLog);
}

namespace
{
    void* PreloadThreadDomain()
    {
        return ScriptingGetDomain();
    }

    void* PreloadThreadAttach(void* domain)
    {
        return ScriptingThreadAttach(static_cast<ScriptingDomainPtr>(domain));
    }

    void PreloadThreadDetach(void* thread)
    {
        ScriptingThreadDetach(static_cast<ScriptingThreadPtr>(thread));
    }
}

int InitializeScriptRuntime(const char*, const char* dataFolder, int, const char*[])
{
    // The runtime takes no configuration folder or arguments: its class library is compiled in.
    if (!ScriptingRuntimeStart(dataFolder, "Tarmic Root Domain"))
    {
        ErrorString("The Tarmic script runtime could not be started");
        return 0;
    }
    // The preload thread runs scripts' load callbacks, so it joins the runtime while it works.
    SetPreloadThreadScriptHooks(&PreloadThreadDomain, &PreloadThreadAttach, &PreloadThreadDetach);
    return 1;
}

int CleanupScriptRuntime()
{
    const bool wasRunning = Tarmic::RuntimeIsRunning();
    // The hook calls into the runtime, so it goes first.
    SetLogPreprocessHook(nullptr);
    s_LogHookInstalled = false;
    SetPreloadThreadScriptHooks(nullptr, nullptr, nullptr);
    // Resolved methods point into the runtime's classes, which die with it.
    ResetCommonScriptMethods();
    ScriptingRuntimeShutdown();
    return wasRunning ? 1 : 0;
}
