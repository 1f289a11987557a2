// The scene loader's current instance and the game controller's camera switch.
#include "Scripts/Game/Play/PlayPeers.h"

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/GameTexts.h"

namespace Game
{
    SceneLoader* SceneLoader::GetInstance()
    {
        // A loader destroyed with its scene is no longer current.
        if (s_Instance != nullptr && !OrvixEngine::Object::IsNativeObjectAlive(s_Instance))
            s_Instance = nullptr;
        return s_Instance;
    }

    void GameController::UseCrashCamera()
    {
        OrvixEngine::Debug::Log(Tarmic::StringNewUTF8(GameTexts::kCrashCameraLine));
    }
}
