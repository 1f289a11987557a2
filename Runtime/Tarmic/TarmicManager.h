// The global manager that ties the engine to the script assemblies named in "mainData": it opens
// them, finds script classes by name for the whole engine, and starts and stops the runtime.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Tarmic/ScriptingManager.h"

class TarmicManager : public ScriptingManager
{
public:
    typedef ScriptingManager Super;
    static constexpr int32_t kClassID = 116;
    static constexpr const char* kClassName = "TarmicManager";
    static constexpr bool kIsAbstract = false;
    static constexpr int16_t kTransferVersion = 2;

    typedef std::vector<std::string, LabelAllocator<std::string, kMemTarmic>> AssemblyNames;
    typedef std::vector<ScriptingImagePtr, LabelAllocator<ScriptingImagePtr, kMemTarmic>> AssemblyImages;

    explicit TarmicManager(MemLabelId label);
    // Removes the log hook this manager installed.
    ~TarmicManager() override;

    int32_t GetClassIDVirtual() const override;
    // Opens the assemblies, registers the unhandled-exception catcher, fills the common classes,
    // rebuilds the class-ID table and installs the script stack-trace log hook.
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

    // Sizes the image list to the names and opens every non-empty name; one that cannot be opened
    // leaves a null image. Then invokes UnhandledExceptionHandler.RegisterUECatcher.
    void LoadAssemblies();

    // The core library first, then the loaded images in order; the assembly name is not used.
    ScriptingClassPtr FindClass(const char* assemblyName, const char* nameSpace, const char* name) const;
    // A class of namespace "OrvixEngine" in image 0; logs when missing unless noLog is set.
    ScriptingClassPtr FindEngineClass(const char* name, bool noLog) const;
    // No range test: callers pass valid indexes.
    ScriptingImagePtr GetAssemblyImage(int32_t index) const { return m_AssemblyImages[static_cast<size_t>(index)]; }
    // -1 when the image is not in the list.
    int32_t GetAssemblyIndexFromImage(ScriptingImagePtr image) const;
    int32_t GetAssemblyCount() const { return static_cast<int32_t>(m_AssemblyImages.size()); }

    AssemblyNames& GetAssemblyNames() { return m_AssemblyNames; }
    const AssemblyNames& GetAssemblyNames() const { return m_AssemblyNames; }

    ScriptingClassPtr FindScriptClass(const char* assemblyName, const char* nameSpace, const char* name) const override;
    ScriptingImagePtr GetEngineAssemblyImage() const override;

private:
    // Index 0 is the engine assembly ("OrvixEngine.dll").
    AssemblyNames m_AssemblyNames;
    // Parallel to m_AssemblyNames once loaded; null where an assembly is not loaded.
    AssemblyImages m_AssemblyImages;
};

// Context slot 5; the "Ptr" form is the same and is null before "mainData" is loaded.
TarmicManager* GetScriptingManagerPtr();
TarmicManager& GetScriptingManager();
// The engine-assembly lookup of the scripting manager; null without one.
ScriptingClassPtr FindEngineScriptClass(const char* name, bool noLog);

// Registers the internal calls, then starts the runtime with the data folder and the root domain
// "Tarmic Root Domain". Our assemblies are compiled in, so a missing or empty folder is no
// failure; 0 (with a logged error) when the runtime itself cannot start, else 1.
int InitializeScriptRuntime(const char* configFolder, const char* dataFolder, int argc, const char* argv[]);
// Removes the log hook, then shuts the runtime down; 1 when it was running.
int CleanupScriptRuntime();
