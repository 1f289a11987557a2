#include "Runtime/Player/Resources/ScriptResourceTable.h"

#include "Runtime/Player/Resources/ResourceManager.h"
#include "Runtime/ScriptAPI/ApplicationBindings.h"

void FillScriptResourceServices(ScriptAPIPlayerServices& services)
{
    services.findResources = [](const std::string& lowerPath, std::vector<int32_t>& instanceIDs) {
        if (ResourceManager* resources = GetResourceManagerPtr())
            for (auto [it, end] = resources->GetPathRange(lowerPath); it != end; ++it)
                instanceIDs.push_back(it->second.GetInstanceID());
    };
    services.listResources = [](std::vector<std::pair<std::string, int32_t>>& entries) {
        if (ResourceManager* resources = GetResourceManagerPtr())
            for (const auto& [path, object] : resources->GetContainer())
                entries.emplace_back(std::string(path.begin(), path.end()), object.GetInstanceID());
    };
    services.collectResourceDependencies = [](int32_t instanceID) {
        if (ResourceManager* resources = GetResourceManagerPtr())
            resources->CollectDependencies(instanceID);
    };
}
