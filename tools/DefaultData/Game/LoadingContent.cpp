#include "tools/DefaultData/Game/LoadingContent.h"

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Menus/LoadingScreen.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tools/DefaultData/Game/GameTextures.h"
#include "tools/DefaultData/Game/SceneParts.h"
#include "tools/DefaultData/Game/WindowContent.h"

namespace
{
    constexpr int32_t kLoadingPuckTexels = 96;
}

bool WriteLoadingScene(const std::string& dataFolder, int32_t levelIndex)
{
    using SceneKit::Place;
    using SceneKit::Stretch;

    SceneKit::SceneParts parts;
    parts.Start();
    parts.Camera("Main Camera", Vector3f(0.0f, 1.0f, -10.0f), Vector3f(0.0f, 1.0f, 0.0f), true);
    GameObject* canvas = parts.Canvas("LoadingCanvas", false);
    GameObject* title = parts.Rect("LoadingTitle", canvas, Place(Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f), Vector2f(0.0f, kLoadingTitleY), Vector2f(600.0f, 110.0f)));
    parts.Label(title, "LoadingTitleText", Stretch(), "RINK RUN", 80);
    GameObject* puck = parts.Rect("LoadingPuck", canvas, Place(Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f), Vector2f(0.0f, kLoadingPuckY), Vector2f(120.0f, 40.0f)));
    if (OrvixEngine::UI::Image* image = parts.Graphic<OrvixEngine::UI::Image>(puck))
    {
        // A puck, not a bar: its picture fills the rect, whose colour leaves it as painted.
        image->m_Sprite = MakeTexelSprite(parts.kit.assets, "LoadingPuck", PaintLoadingPuck(kLoadingPuckTexels), kLoadingPuckTexels);
        parts.ok = parts.ok && image->m_Sprite != nullptr;
    }
    GameObject* host = parts.Root("LoadingScreen", Vector3f(0.0f, 0.0f, 0.0f));
    Game::LoadingScreen* screen = parts.Behaviour<Game::LoadingScreen>(host);
    if (screen != nullptr)
    {
        screen->levelName = Tarmic::StringNewUTF8(GameTexts::kPlaySceneName);
        screen->firstPart = Wrap<OrvixEngine::GameObject>(title);
        screen->secondPart = Wrap<OrvixEngine::GameObject>(puck);
    }
    bool ok = parts.ok;
    if (ok)
    {
        SerializedFileWriter writer;
        ok = parts.Write(writer) && writer.WriteToFile(AppendPathName(dataFolder, "level" + std::to_string(levelIndex - 1)).c_str());
    }
    if (!ok)
        ErrorString("The loading scene cannot be made or written");
    return ok;
}
