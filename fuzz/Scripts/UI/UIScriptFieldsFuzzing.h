// What the UI fuzz targets that read a script component's stored fields share: the root the field
// reader and writer transfer, a fresh constructed component of a class, the script runtime with the
// engine's and the UI's assemblies, and the written bytes of a root.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Tarmic/RegisterTarmicClasses.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TransferScriptFields.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "tools/DataWriter/StreamBytes.h"

namespace UIScriptFieldsFuzzing
{
    struct Root
    {
        ScriptingObjectPtr instance = nullptr;
        const TarmicClass* klass = nullptr;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TransferScriptFields(transfer, instance, const_cast<TarmicClass*>(klass), nullptr);
        }
        static const char* GetTypeString() { return "Script"; }
    };

    inline Root NewRoot(const TarmicClass* klass)
    {
        Root root;
        root.klass = klass;
        root.instance = ScriptingObjectNew(const_cast<TarmicClass*>(klass));
        ScriptingRunConstructor(root.instance);
        return root;
    }

    inline void Initialize()
    {
        InitializeSerializeFuzzing();
        const char* argv[] = { "" };
        if (InitializeScriptRuntime("", "", 1, argv) != 1)
            std::abort();
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterAllClasses(registry);
        RegisterTarmicClasses(registry);
        registry.BuildClassTables();
        TarmicManager* manager = new TarmicManager(kMemBaseObject);
        manager->GetAssemblyNames() = { "OrvixEngine.dll", "OrvixEngine.UI.dll" };
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    }

    inline std::vector<uint8_t> Write(Root& root)
    {
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        transfer.SetupWrite(0, 0, 0).InitWrite(sink);
        transfer.TransferRoot(root, Root::GetTypeString());
        if (!transfer.GetCachedWriter().CompleteWriting())
            std::abort();
        return CollectWrittenBytes(sink);
    }
}
