// The script runtime started as the player starts it, with the script API's internal calls, the
// texture classes and a scripting manager that knows the engine assembly, so answers reach the
// script class by name.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Support/ScriptTestRuntime.h"

namespace
{
    class GameServiceEnvironment : public ScriptRuntimeEnvironment
    {
    public:
        GameServiceEnvironment() : ScriptRuntimeEnvironment(&RegisterScriptAPIInternalCalls) {}

    protected:
        void RegisterClasses(ClassRegistry& registry) override
        {
            RegisterTextureClass(registry);
            RegisterTexture2DClass(registry);
        }
        void Started() override
        {
            TarmicManager* manager = static_cast<TarmicManager*>(Object::Produce(TarmicManager::kClassID, 0, kMemBaseObject, kCreateNormal));
            ASSERT_NE(manager, nullptr);
            manager->GetAssemblyNames() = { "OrvixEngine.dll" };
            SetManagerInContext(kTarmicManagerSlot, manager);
            manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        }
        void Closing() override
        {
            // Textures made by scripts and by the service live until someone unloads them.
            std::vector<Object*> textures;
            Object::FindObjectsOfType(Texture2D::kClassID, textures, false);
            for (Object* texture : textures)
                DestroySingleObject(texture);
        }
    };

    testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new GameServiceEnvironment());
}
