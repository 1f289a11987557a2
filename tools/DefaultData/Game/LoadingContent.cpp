#include "tools/DefaultData/Game/LoadingContent.h"

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Menus/LoadingScreen.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tools/DefaultData/Game/SceneParts.h"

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
        image->m_Color = OrvixEngine::Color::Make(0.05f, 0.05f, 0.08f, 1.0f);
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
