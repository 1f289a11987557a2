// Writing the default data folder: one default manager per stored global slot, the built-in
// resources beside them.
#include "tools/DefaultData/DefaultData.h"

#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "tools/DataWriter/BuiltinResourcesWriter.h"
#include "tools/DataWriter/SerializedFileWriter.h"

namespace
{
    // The assembly start-up opens first; the engine's script classes are compiled into it.
    const char* const kEngineAssemblyName = "OrvixEngine.dll";

    // A class without transfers describes no root "Base": stored, its empty type would make the
    // whole file unreadable.
    bool HasStoredForm(Object& object)
    {
        TypeTree tree;
        GenerateTypeTree(object, tree, 0);
        return !tree.Nodes().empty() && std::strcmp(tree.GetString(tree.Nodes()[0].m_NameStrOffset), "Base") == 0;
    }

    bool HasStoredForm(int32_t classID)
    {
        Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateNormal);
        if (object == nullptr)
            return false;
        const bool stored = HasStoredForm(*object);
        DestroySingleObject(object);
        return stored;
    }

    // A default manager as a new project has it.
    Object* ProduceDefaultManager(int32_t classID)
    {
        Object* manager = Object::Produce(classID, 0, kMemBaseObject, kCreateNormal);
        if (manager == nullptr)
            return nullptr;
        manager->Reset();
        if (classID == TarmicManager::kClassID)
            static_cast<TarmicManager*>(manager)->GetAssemblyNames().assign(1, kEngineAssemblyName);
        return manager;
    }
}

std::vector<int32_t> GetStoredGlobalManagerClasses()
{
    std::vector<int32_t> classIDs;
    const ManagerContext& context = GetManagerContext();
    for (int32_t slot = 0; slot < kFirstLevelManagerSlot; ++slot)
    {
        const int32_t classID = context.m_ManagerClassIDs[slot];
        if (classID != kUndefinedClassID && HasStoredForm(classID))
            classIDs.push_back(classID);
    }
    return classIDs;
}

bool WriteDefaultMainData(const std::string& dataFolder, const std::vector<int32_t>& classIDs)
{
    SerializedFileWriter writer;
    std::vector<Object*> managers;
    bool ok = true;
    for (int32_t classID : classIDs)
    {
        Object* manager = ProduceDefaultManager(classID);
        if (manager == nullptr)
        {
            ErrorString(Format("The default data has no manager of class %d: the class cannot be produced", classID));
            ok = false;
            break;
        }
        managers.push_back(manager);
        if (!writer.AddObject(manager))
        {
            ok = false;
            break;
        }
    }
    if (ok)
    {
        const std::string path = AppendPathName(dataFolder, "mainData");
        ok = writer.WriteToFile(path.c_str());
    }
    for (Object* manager : managers)
        DestroySingleObject(manager);
    return ok;
}

bool WriteDefaultDataFolder(const std::string& dataFolder)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
    {
        ErrorString("The default data cannot be written before the file system exists");
        return false;
    }
    const std::string managedFolder = AppendPathName(dataFolder, "Managed");
    if (!fileSystem->CreateDirectories(managedFolder.c_str()))
    {
        ErrorString(Format("The folder \"%s\" could not be created: %s", managedFolder.c_str(), fileSystem->GetLastErrorText().c_str()));
        return false;
    }
    return WriteDefaultMainData(dataFolder, GetStoredGlobalManagerClasses()) && WriteBuiltinResourcesFile(dataFolder);
}
