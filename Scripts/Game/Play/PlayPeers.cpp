// The game controller's camera switch.
#include "Scripts/Game/Play/PlayPeers.h"

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/GameTexts.h"

namespace Game
{
    // This only writes the fixed crash-camera line to the debug log; no camera is touched here.
    void GameController::UseCrashCamera()
    {
        OrvixEngine::Debug::Log(Tarmic::StringNewUTF8(GameTexts::kCrashCameraLine));
    }
}
