/*
 * Builds the loading scene from a camera, a canvas and a loading screen, then writes it as a level
 * file. The canvas's parts come from a data file read into a tree description; building that tree
 * records what was made, and the records then fill the loading screen's fields under the name
 * "loading". The tree therefore has to be built before the fields are filled. One health flag in
 * the scene's parts runs through the steps, and the file is written only while it holds.
 */
#include "tools/DefaultData/Game/LoadingContent.h"

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Menus/LoadingScreen.h"
#include "Scripts/UI/Graphics/Image.h"
#include "Scripts/Engine/Material.h"
#include "tools/DefaultData/Game/GameDataFile.h"
#include "tools/DefaultData/Game/GameTextures.h"
#include "tools/DefaultData/Game/MenuContent.h"
#include "tools/DefaultData/Game/SceneParts.h"
#include "tools/DefaultData/Game/UiTreeData.h"
#include "tools/DefaultData/Game/WindowContent.h"

namespace
{
    constexpr int32_t kLoadingPuckTexels = 96;
}

std::string GetLoadingSceneDataPath()
{
    return GetGameDataPath("LoadingScene.json");
}

bool ReadLoadingSceneData(GameDataFile& file, UiTreeDesc& tree)
{
    return ReadUiTree(file, { { "loading", Game::LoadingScreen::Class() }, { "puck", OrvixEngine::Sprite::Class() } }, tree);
}

bool WriteLoadingScene(const std::string& dataFolder, int32_t levelIndex)
{
    SceneKit::SceneParts parts;
    parts.Start();
    parts.Camera("Main Camera", Vector3f(0.0f, 1.0f, -10.0f), Vector3f(0.0f, 1.0f, 0.0f), true);
    GameObject* canvas = parts.Canvas("LoadingCanvas", false);
    // The title, and a puck under it, not a bar: its picture fills the rect, whose colour leaves it
    // as painted. The canvas's parts are the loading scene's data file.
    UiTreeDesc tree;
    UiTreeMade made;
    GameDataFile file;
    // The chain stops at the first failure, so the tree is read only from a loaded file, and the
    // puck is painted only once the tree is good.
    parts.ok = parts.ok && canvas != nullptr && file.Load(GetLoadingSceneDataPath()) && ReadLoadingSceneData(file, tree);
    OrvixEngine::Sprite* puck = parts.ok ? MakeTexelSprite(parts.kit.assets, "LoadingPuck", PaintLoadingPuck(kLoadingPuckTexels), kLoadingPuckTexels) : nullptr;
    parts.ok = parts.ok && puck != nullptr &&
        BuildUiTree(tree, MenuContentTools{ parts.kit, parts.uiScripts, parts.font, parts.ok }, *canvas, { { "puck", puck } }, &made);
    GameObject* host = parts.Root("LoadingScreen", Vector3f(0.0f, 0.0f, 0.0f));
    Game::LoadingScreen* screen = parts.Behaviour<Game::LoadingScreen>(host);
    if (screen != nullptr)
    {
        screen->levelName = Tarmic::StringNewUTF8(GameTexts::kPlaySceneName);
        parts.ok = parts.ok && FillUiTreeOutside(tree, made, "loading", screen);
    }
    bool ok = parts.ok;
    if (ok)
    {
        SerializedFileWriter writer;
        // The file's number is one below the scene's index: index 1 is written as "level0".
        ok = parts.Write(writer) && writer.WriteToFile(AppendPathName(dataFolder, "level" + std::to_string(levelIndex - 1)).c_str());
    }
    if (!ok)
        ErrorString("The loading scene cannot be made or written");
    return ok;
}
