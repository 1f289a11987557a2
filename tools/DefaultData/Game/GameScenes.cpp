#include "tools/DefaultData/Game/GameScenes.h"

#include <algorithm>
#include <vector>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/EulerAngles.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Text/Font.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Effects/PrefabPool.h"
#include "Scripts/Game/GameScriptImage.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Menus/BubbleCaption.h"
#include "Scripts/Game/Menus/CoinRewards.h"
#include "Scripts/Game/Menus/HintBubble.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Menus/HudPanels.h"
#include "Scripts/Game/Menus/MainMenu.h"
#include "Scripts/Game/Menus/MessagePopups.h"
#include "Scripts/Game/Menus/OptionsPanel.h"
#include "Scripts/Game/Menus/PlayScreen.h"
#include "Scripts/Game/Menus/PopupBase.h"
#include "Scripts/Game/Menus/SwipeInput.h"
#include "Scripts/Game/Menus/PositionFollower.h"
#include "Scripts/Game/Menus/Shaker.h"
#include "Scripts/Game/Play/ControlHud.h"
#include "Scripts/Game/Play/ForceTouchTracker.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/GameEventHub.h"
#include "Scripts/Game/Play/PlayPeers.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Play/SceneLoader.h"
#include "Scripts/Game/Play/SmallComponents.h"
#include "Scripts/Game/Rink/MovingSoundSource.h"
#include "Scripts/Game/Rink/PrefabPlacer.h"
#include "Scripts/Game/Services/OnlineLogin.h"
#include "Scripts/Game/Services/SocialService.h"
#include "Scripts/Game/Services/StartupComponents.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/EventSystem/UIEventHandlers.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tools/DataWriter/BuiltinResourcesWriter.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/FirstScene.h"
#include "tools/DefaultData/Game/BannerContent.h"
#include "tools/DefaultData/Game/CharacterContent.h"
#include "tools/DefaultData/Game/HudContent.h"
#include "tools/DefaultData/Game/LoadingContent.h"
#include "tools/DefaultData/Game/MenuBuilder.h"
#include "tools/DefaultData/Game/MenuContent.h"
#include "tools/DefaultData/Game/RinkContent.h"
#include "tools/DefaultData/Game/SceneParts.h"
#include "tools/DefaultData/Game/UnlockContent.h"
#include "tools/DefaultData/Game/GameDataFile.h"
#include "tools/DefaultData/Game/UiTreeData.h"
#include "tools/DefaultData/Game/WindowContent.h"
#include "tools/DefaultData/TextScene.h"
#include "tools/DefaultData/UIScene.h"
#include "Scripts/Game/Data/GameLayers.h"

namespace
{
    const unsigned char kCoin[3] = { 255, 200, 30 };
    // The first play's tutorial on the rink: where the builder lays the first play's piece, the
    // tour's marker among the piece's first coins, once the skater has pushed off, the evade step's
    // marker this far before the piece's loose pucks (so that the step points at them and the evade
    // meets them), and the tour's two targets on the lanes either side a little ahead of its marker.
    // The markers are on the tutorial layer.
    constexpr float kFirstRunPieceStart = 4.0f;
    constexpr float kTourMarkerX = 12.0f;
    constexpr float kStepMarkerLead = 5.0f;
    constexpr float kTutorialTargetX = 16.0f;
    constexpr float kTutorialTargetLane = 2.0f;
    constexpr uint32_t kMarkerLayer = Game::GameLayers::kMarkers;
    // The arrow on a HUD control, in canvas units.
    constexpr float kControlArrowSize = 96.0f;

    using SceneKit::BehaviourOf;
    using SceneKit::Centred;
    using SceneKit::kHalfWidth;
    using SceneKit::Place;
    using SceneKit::RectOf;
    using SceneKit::SceneParts;
    using SceneKit::ScriptBehaviourOf;
    using SceneKit::Stretch;

    // The menus' panels, popups and labels the controller shows and hides through a run, each a rect
    // of the HUD canvas with its behaviour, described by the HUD's data file; those a run's events
    // bring up start inactive. The duel screen's parts go under the play screen's host afterwards.
    struct MenuParts
    {
        UiTreeDesc tree;
        UiTreeMade made;
        Game::PlayScreen* playScreen = nullptr;
        GameObject* playScreenHost = nullptr;
    };

    bool MakeMenus(SceneParts& parts, GameObject* canvas, Game::ControlHud* hud, GameObject* zoomCamera, const ControlSprites& sprites, MenuParts& menus)
    {
        GameDataFile file;
        if (!parts.ok || canvas == nullptr || hud == nullptr || !file.Load(GetPlayHudDataPath()) || !ReadPlayHudData(file, menus.tree))
        {
            ErrorString("The play scene's HUD panels cannot be made: " + GetPlayHudDataPath() + " is wrong");
            return parts.ok = false;
        }
        // The controller is made later: its fields are filled once it stands.
        const std::map<std::string, TarmicObject*> outside = { { "hud", hud }, { "goalieCamera", Wrap<OrvixEngine::Camera>(zoomCamera->QueryComponent<::Camera>()) },
            { "plate", sprites.plate }, { "leftArrow", sprites.arrows[0] }, { "rightArrow", sprites.arrows[1] } };
        parts.ok = BuildUiTree(menus.tree, MenuContentTools{ parts.kit, parts.uiScripts, parts.font, parts.ok }, *canvas, outside, &menus.made);
        menus.playScreenHost = menus.made.Find(menus.tree, "PlayScreen");
        menus.playScreen = static_cast<Game::PlayScreen*>(menus.made.FindComponent(menus.tree, "PlayScreen", "PlayScreen"));
        return parts.ok = parts.ok && menus.playScreen != nullptr;
    }

    // The duel screen's parts under its host: the intro banner with the opponent's line, the count,
    // a comment over each fighter, the two health meters that slide in from below, the result
    // banner and the tutorial's two pointers; controls of its own where the HUD's stand (the
    // encounter slides the HUD's away), the right one attacks, the left one blocks; and the enemy
    // camera the duel is seen through zooms and shakes.
    bool FillDuelScreen(SceneParts& parts, MenuParts& menus, GameObject* duelCamera, const ControlSprites& sprites)
    {
        Game::PlayScreen* screen = menus.playScreen;
        GameObject* host = menus.playScreenHost;
        if (!parts.ok || screen == nullptr || host == nullptr)
            return false;
        // The enemy camera the duel is seen through zooms and shakes (its shaker is the cameras' file's).
        screen->duelCamera = Wrap<OrvixEngine::Camera>(duelCamera->QueryComponent<::Camera>());
        // Controls of its own where the HUD's stand (the encounter slides the HUD's away), the right
        // one attacks, the left one blocks; the banner with the opponent's line (on a plate of its own below the top row's buttons,
        // as it shows where the read-outs stand), the count, a comment over each fighter, the result
        // banner, the two meters that slide up from below the screen to rest under the read-outs at
        // its sides, and the tutorial's two pointers: the duel screen's data file.
        GameDataFile file;
        UiTreeDesc tree;
        if (!file.Load(GetDuelScreenDataPath()) || !ReadDuelScreenData(file, tree))
        {
            ErrorString("The duel screen cannot be made: " + GetDuelScreenDataPath() + " is wrong");
            return false;
        }
        return BuildUiTree(tree, MenuContentTools{ parts.kit, parts.uiScripts, parts.font, parts.ok }, *host, { { "screen", screen }, { "plate", sprites.plate } });
    }

    // Every reference the controller checks on start is filled here; an empty one names its field.
    bool FillsEveryControllerReference(const Game::GameController& controller)
    {
        bool filled = true;
#define ORVIX_GAME_CONTROLLER_REFERENCE_CHECK(field)                                                       \
    if (controller.field == nullptr)                                                                      \
    {                                                                                                     \
        ErrorString("The play scene leaves the game controller's reference \"" #field "\" empty");       \
        filled = false;                                                                                   \
    }
        ORVIX_GAME_CONTROLLER_REFERENCES(ORVIX_GAME_CONTROLLER_REFERENCE_CHECK)
#undef ORVIX_GAME_CONTROLLER_REFERENCE_CHECK
        return filled;
    }
}

std::string GetPlayHudDataPath()
{
    return GetGameDataPath("PlayHud.json");
}

namespace
{
    // The recorded sessions press the controls within the screen's lower part the header gives them.
    bool ControlsShareTheLowerPart(const GameDataFile& file, const UiTreeDesc& tree, std::initializer_list<const char*> buttons)
    {
        bool share = true;
        for (const char* path : buttons)
        {
            auto node = std::find_if(tree.nodes.begin(), tree.nodes.end(), [path](const UiNodeDesc& n) { return n.path == path; });
            if (node == tree.nodes.end() || node->place.anchorMin.y != 0.0f || node->place.anchorMax.y != kControlHeightShare)
            {
                ErrorString(file.Name() + ": " + path + " must reach from the screen's bottom to " + std::to_string(kControlHeightShare) +
                    " of its height, where the recorded sessions press it");
                share = false;
            }
        }
        return share;
    }
}

std::string GetPlayCamerasDataPath()
{
    return GetGameDataPath("PlayCameras.json");
}

bool ReadPlayCameras(GameDataFile& file, PlayCamerasDesc& desc)
{
    desc = PlayCamerasDesc();
    const GameDataField root = RootField(file);
    if (!root.IsObject())
        return false;
    bool ok = root.OnlyKeys({ "follower", "cameras" });
    const GameDataField follower = root.Field("follower");
    if (follower.IsObject())
    {
        ok = follower.OnlyKeys({ "speed", "followFactors" }) && ok;
        Vector3f factors;
        ok = follower.Field("speed").Read(desc.followSpeed, true) && follower.Field("followFactors").Read(factors, true) && ok;
        desc.followFactors[0] = factors.x, desc.followFactors[1] = factors.y, desc.followFactors[2] = factors.z;
    }
    else
        ok = false;
    // The controller's fields name the cameras in this order.
    const char* const kNames[] = { "RunCamera", "GoalieCamera", "EnemyCamera", "CrashCamera" };
    const GameDataField cameras = root.Field("cameras");
    if (!cameras.IsArray())
        return false;
    if (cameras.Size() != std::size(kNames))
        ok = cameras.Fail("must hold the four cameras RunCamera, GoalieCamera, EnemyCamera and CrashCamera");
    for (size_t i = 0; i < cameras.Size() && i < std::size(kNames); ++i)
    {
        const GameDataField entry = cameras.Element(i);
        if (!entry.IsObject())
        {
            ok = false;
            continue;
        }
        PlayCameraDesc camera;
        Vector3f position, target;
        ok = entry.OnlyKeys({ "name", "position", "target", "enabled", "shaker" }) && ok;
        ok = entry.Field("name").Read(camera.name, true) && ok;
        if (!camera.name.empty() && camera.name != kNames[i])
            ok = entry.Field("name").Fail("\"" + camera.name + "\" stands where the controller's " + kNames[i] + " must");
        ok = entry.Field("position").Read(position, true) && entry.Field("target").Read(target, true) && entry.Field("enabled").Read(camera.enabled) && ok;
        camera.position[0] = position.x, camera.position[1] = position.y, camera.position[2] = position.z;
        camera.target[0] = target.x, camera.target[1] = target.y, camera.target[2] = target.z;
        const GameDataField shaker = entry.Field("shaker");
        camera.shakes = shaker.IsObject(false);
        if (camera.shakes)
        {
            Vector3f amplitude;
            ok = shaker.OnlyKeys({ "amplitude", "magnitude", "minFactor", "duration" }) && ok;
            ok = shaker.Field("amplitude").Read(amplitude, true) && shaker.Field("magnitude").Read(camera.magnitude) &&
                shaker.Field("minFactor").Read(camera.minFactor) && shaker.Field("duration").Read(camera.duration, true) && ok;
            camera.amplitude[0] = amplitude.x, camera.amplitude[1] = amplitude.y, camera.amplitude[2] = amplitude.z;
        }
        else if (shaker.Present())
            ok = false;
        desc.cameras.push_back(camera);
    }
    // The recorded sessions and the golden images see the run from where the header puts the camera.
    if (ok && (!std::equal(std::begin(kRunCameraPosition), std::end(kRunCameraPosition), desc.cameras[0].position) ||
                  !std::equal(std::begin(kRunCameraTarget), std::end(kRunCameraTarget), desc.cameras[0].target)))
        ok = cameras.Element(0).Fail("must stand and look where kRunCameraPosition and kRunCameraTarget put the run camera");
    return ok && file.Problems() == 0;
}

std::string GetStartupSceneDataPath()
{
    return GetGameDataPath("StartupScene.json");
}

std::string GetRinkBackdropDataPath()
{
    return GetGameDataPath("RinkBackdrop.json");
}

std::string GetResurfacerDataPath()
{
    return GetGameDataPath("Resurfacer.json");
}

bool ReadResurfacerData(GameDataFile& file, UiTreeDesc& tree)
{
    return ReadUiTree(file, { { "player", Game::PlayerController::Class() } }, tree);
}

std::string GetStartupObjectsDataPath()
{
    return GetGameDataPath("StartupObjects.json");
}

std::string GetDuelScreenDataPath()
{
    return GetGameDataPath("DuelScreen.json");
}

bool ReadDuelScreenData(GameDataFile& file, UiTreeDesc& tree)
{
    return ReadUiTree(file, { { "screen", Game::PlayScreen::Class() }, { "plate", OrvixEngine::Sprite::Class() } }, tree) &&
        ControlsShareTheLowerPart(file, tree, { "DuelBlockControl/DuelBlockControlButton", "DuelAttackControl/DuelAttackControlButton" });
}

bool ReadPlayHudData(GameDataFile& file, UiTreeDesc& tree)
{
    const std::map<std::string, TarmicClass*> outside = { { "controller", Game::GameController::Class() }, { "hud", Game::ControlHud::Class() },
        { "goalieCamera", OrvixEngine::Camera::Class() }, { "plate", OrvixEngine::Sprite::Class() }, { "leftArrow", OrvixEngine::Sprite::Class() },
        { "rightArrow", OrvixEngine::Sprite::Class() } };
    return ReadUiTree(file, outside, tree) && ControlsShareTheLowerPart(file, tree, { "LeftControl/LeftControlButton", "RightControl/RightControlButton" });
}

const std::vector<std::string>& GetGameSceneNames()
{
    static const std::vector<std::string> s_Names = { "Assets/Scenes/Startup.scene", std::string("Assets/Scenes/") + GameTexts::kPlaySceneName + ".scene",
        std::string("Assets/Scenes/") + GameTexts::kLoadingSceneName + ".scene" };
    return s_Names;
}

namespace
{
    // Every canvas scaler of the tree lays out for the reference screen, expanding to fit.
    bool LaidOutForTheReferenceScreen(const UiTreeDesc& tree)
    {
        for (const UiNodeDesc& node : tree.nodes)
            for (const UiComponentDesc& component : node.components)
                if (component.type == UiComponentDesc::Type::CanvasScaler &&
                    (component.referenceSize != Vector2f(SceneKit::kReferenceWidth, SceneKit::kReferenceHeight) || component.screenMatchMode != SceneKit::kMatchExpand))
                {
                    ErrorString(GetStartupSceneDataPath() + ": " + node.path + "'s scaler must lay out for " + std::to_string(int(SceneKit::kReferenceWidth)) + " by " +
                        std::to_string(int(SceneKit::kReferenceHeight)) + ", expanding, as every scene's canvas does");
                    return false;
                }
        return true;
    }

    // The start-up scene: its loader with the services' start-up components, the title, and the
    // rink it stands over.
    bool MakeStartupScene(SceneParts& parts)
    {
        parts.Start();
        parts.Described(GetRinkBackdropDataPath());
        // The camera and the loader with the outside services' start-up components, each on its own
        // messages. The platform game service's sign-in stays out: its answer is a log line on every
        // start.
        parts.Described(GetStartupObjectsDataPath());
        // The title on its canvas, laid out for the screen size every scene's canvas is.
        UiTreeDesc title;
        parts.ok = parts.ok && LoadUiTree(GetStartupSceneDataPath(), {}, title) && LaidOutForTheReferenceScreen(title) &&
            BuildSceneTree(title, MenuContentTools{ parts.kit, parts.uiScripts, parts.font, parts.ok }, parts.made, {});
        if (!parts.ok)
            ErrorString("The start-up scene cannot be made");
        return parts.ok;
    }
}

bool WriteGameLevels(const std::string& dataFolder, const ResourceListing& listResources)
{
    // The scene's objects live until "mainData" is written.
    SceneParts startup;
    MainDataContent content;
    content.extraAssemblies = { Game::kGameImageName };
    content.listResources = listResources;
    content.sceneNames = GetGameSceneNames();
    content.addLevel = [&startup](SerializedFileWriter& writer) { return startup.Write(writer); };
    return CreateDataFolder(dataFolder) && MakeStartupScene(startup) && WriteMainData(dataFolder, GetStoredGlobalManagerClasses(), content) &&
        WritePlayScene(dataFolder) && WriteLoadingScene(dataFolder, kLoadingSceneIndex) && WriteSharedAssetsFiles(dataFolder, static_cast<int32_t>(GetGameSceneNames().size())) &&
        WriteBuiltinResourcesFile(dataFolder);
}

bool WritePlayScene(const std::string& dataFolder)
{
    SceneParts parts;
    parts.Start();
    parts.Described(GetRinkBackdropDataPath());

    // The skater at the start line, with the control HUD and the force-touch tracker.
    SkaterSettings skaterSettings;
    GameObject* skater = parts.ok ? MakeSkater(parts.kit, skaterSettings, parts.made) : nullptr;
    parts.ok = skater != nullptr;
    Game::PlayerController* player = parts.ok ? ScriptBehaviourOf<Game::PlayerController>(*skater) : nullptr;
    parts.ok = parts.ok && player != nullptr;
    // Turned from its own forward (+z) to the rink's (+x).
    if (parts.ok)
        TransformOf(skater)->SetRotation(EulerToQuaternion(Vector3f(0.0f, 90.0f * kDeg2Rad, 0.0f)));
    Game::ControlHud* hud = parts.Behaviour<Game::ControlHud>(skater);
    parts.Behaviour<Game::ForceTouchTracker>(skater);

    // The pieces' root holds the first-run piece: its ice, the tutorial's targets on the lanes either
    // side ahead of the start, the tour's marker just past the start line and the evade step's marker
    // a few units before the first play's loose pucks (the piece's, laid 4 units past the line). The
    // markers and targets stand beside the ice rather than under it, so that its scale stretches
    // neither their places nor their triggers.
    GameObject* piecesRoot = parts.Root("Pieces", Vector3f(0.0f, 0.0f, 0.0f));
    GameObject* firstRun = parts.ok ? Node("FirstRun", piecesRoot, Vector3f(0.0f, 0.0f, 0.0f), parts.made) : nullptr;
    parts.ok = firstRun != nullptr;
    parts.Shape(firstRun, "FirstRunIce", Vector3f(4.0f, -0.05f, 0.0f), Vector3f(8.0f, 0.1f, kHalfWidth * 2.0f), GameTexture::Ice, 1.0f, 1.0f);
    const float markerX[2] = { kTourMarkerX, kFirstRunPieceStart + kFirstRunPucks - kStepMarkerLead };
    for (int i = 0; parts.ok && i < 2; ++i)
    {
        GameObject* target = Node(i == 0 ? "TutorialTargetLeft" : "TutorialTargetRight", firstRun,
            Vector3f(kTutorialTargetX, 0.5f, i == 0 ? kTutorialTargetLane : -kTutorialTargetLane), parts.made);
        parts.Behaviour<Game::TutorialTargets>(target);
        GameObject* marker = Node(i == 0 ? "TourMarker" : "HintMarker", firstRun, Vector3f(markerX[i], 0.5f, 0.0f), parts.made);
        Game::MarkerBehaviour* behaviour = parts.Behaviour<Game::MarkerBehaviour>(marker);
        parts.ok = parts.ok && AddTrigger(*marker, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 1.0f, kHalfWidth * 2.0f));
        if (behaviour != nullptr)
        {
            behaviour->kind = i;
            marker->SetLayer(kMarkerLayer);
        }
    }

    // The resurfacer (its data file) trails the skater from its largest gap behind the start line.
    UiTreeDesc vehicleTree;
    UiTreeMade vehicleMade;
    parts.ok = parts.ok && LoadUiTree(GetResurfacerDataPath(), { { "player", Game::PlayerController::Class() } }, vehicleTree) &&
        BuildSceneTree(vehicleTree, MenuContentTools{ parts.kit, parts.uiScripts, parts.font, parts.ok }, parts.made, { { "player", player } }, &vehicleMade);
    GameObject* vehicle = parts.ok ? vehicleMade.Find(vehicleTree, "Vehicle") : nullptr;
    Game::MovingSoundSource* resurfacer = static_cast<Game::MovingSoundSource*>(vehicleMade.FindComponent(vehicleTree, "Vehicle", "MovingSoundSource"));
    parts.ok = parts.ok && vehicle != nullptr && resurfacer != nullptr;
    if (parts.ok)
    {
        TransformOf(vehicle)->SetPosition(Vector3f(-resurfacer->maxGap, 0.0f, 0.0f));
    }

    // Four cameras, from the cameras' data file; each follows an anchor on the skater and looks at a
    // point ahead of it, and those that shake get their shakers once every camera follows.
    PlayCamerasDesc cameraDesc;
    GameDataFile cameraFile;
    if (!cameraFile.Load(GetPlayCamerasDataPath()) || !ReadPlayCameras(cameraFile, cameraDesc))
    {
        ErrorString("The play scene's cameras cannot be made: " + GetPlayCamerasDataPath() + " is wrong");
        parts.ok = false;
    }
    std::vector<GameObject*> cameras;
    for (const PlayCameraDesc& camera : cameraDesc.cameras)
        cameras.push_back(parts.Camera(camera.name.c_str(), Vector3f(camera.position[0], camera.position[1], camera.position[2]),
            Vector3f(camera.target[0], camera.target[1], camera.target[2]), camera.enabled));
    GameObject* look = parts.ok ? Node("CameraLook", skater, Vector3f(0.0f, 0.0f, 0.0f), parts.made) : nullptr;
    if (look != nullptr)
        TransformOf(look)->SetPosition(Vector3f(kRunCameraTarget[0], kRunCameraTarget[1], kRunCameraTarget[2]));
    for (GameObject* camera : cameras)
    {
        Game::PositionFollower* follower = parts.Behaviour<Game::PositionFollower>(camera);
        if (follower == nullptr || look == nullptr)
            break;
        const std::string anchorName = camera->GetName() + std::string("Anchor");
        GameObject* anchor = Node(anchorName.c_str(), skater, Vector3f(0.0f, 0.0f, 0.0f), parts.made);
        TransformOf(anchor)->SetPosition(TransformOf(camera)->GetPosition());
        follower->target = Wrap<OrvixEngine::Component>(TransformOf(anchor));
        follower->lookTarget = Wrap<OrvixEngine::Transform>(TransformOf(look));
        follower->speed = cameraDesc.followSpeed;
        follower->followFactors = OrvixEngine::Vector3{ cameraDesc.followFactors[0], cameraDesc.followFactors[1], cameraDesc.followFactors[2] };
    }
    for (size_t i = 0; parts.ok && i < cameras.size(); ++i)
    {
        const PlayCameraDesc& camera = cameraDesc.cameras[i];
        Game::Shaker* shaker = camera.shakes ? parts.Behaviour<Game::Shaker>(cameras[i]) : nullptr;
        if (shaker == nullptr)
            continue;
        shaker->amplitude = OrvixEngine::Vector3{ camera.amplitude[0], camera.amplitude[1], camera.amplitude[2] };
        shaker->magnitude = camera.magnitude;
        shaker->minFactor = camera.minFactor;
        shaker->duration = camera.duration;
    }
    const bool fourCameras = parts.ok && cameras.size() == 4;
    GameObject* runCamera = fourCameras ? cameras[0] : nullptr;
    GameObject* goalieCamera = fourCameras ? cameras[1] : nullptr;
    GameObject* enemyCamera = fourCameras ? cameras[2] : nullptr;
    GameObject* crashCamera = fourCameras ? cameras[3] : nullptr;
    parts.ok = fourCameras;

    // The HUD: two controls, the read-outs, the control hint and the two hint panels.
    GameObject* canvas = parts.Canvas("HudCanvas", true);
    ControlSprites controlSprites;
    parts.ok = parts.ok && MakeControlSprites(parts.kit.assets, controlSprites);
    // The two controls, each a panel over the whole canvas (the HUD slides it out sideways and back
    // to the canvas's middle) holding a half of the screen's lower part whose rounded plate raises
    // its hub's press and release through an event trigger, with an arrow to its side that presses
    // go through; the two read-outs at the top, each on a pale plate of its own so that they read over the
    // stands and the boards as over the ice, side by side and clear of the top row's buttons (the
    // coins within the width of the end of a run's offers panel, which covers the middle); the
    // control hint; a hint over each control, low on the screen, clear of the skater and of the
    // shot's instruction (the tour points at the rink with a panel of its own, among the HUD's
    // panels); and the menus' panels: the HUD's data file.
    MenuParts menus;
    parts.ok = parts.ok && MakeMenus(parts, canvas, hud, goalieCamera, controlSprites, menus);
    GameObject* coinsHost = menus.made.Find(menus.tree, "Coins");
    Game::HintPanel* leftHint = static_cast<Game::HintPanel*>(menus.made.FindComponent(menus.tree, "LeftHint", "HintPanel"));
    Game::HintPanel* rightHint = static_cast<Game::HintPanel*>(menus.made.FindComponent(menus.tree, "RightHint", "HintPanel"));

    // The points popup, the prefab placer with its formation coin, the level spawner, and the pool the
    // run's effects come from.
    GameObject* popup = parts.ok ? MakeDataPrefab(parts.kit, GetPointsPopupDataPath(), "PointsPopup", parts.font, parts.made) : nullptr;
    parts.ok = parts.ok && popup != nullptr;
    Game::PointsPopup* pointsPopup = parts.ok ? ScriptBehaviourOf<Game::PointsPopup>(*popup) : nullptr;
    GameObject* placerHost = parts.Root("PrefabPlacer", Vector3f(0.0f, 0.0f, 0.0f));
    Game::PrefabPlacer* placer = parts.Behaviour<Game::PrefabPlacer>(placerHost);
    GameObject* coin = parts.Shape(placerHost, "FormationCoin", Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.4f, 0.4f, 0.08f), kCoin);
    GameObject* spawner = parts.Root("LevelSpawner", Vector3f(0.0f, 0.0f, 0.0f));
    parts.Behaviour<Game::PrefabPool>(parts.Root("EffectPool", Vector3f(0.0f, 0.0f, 0.0f)));
    parts.Behaviour<Game::LevelSpawner>(spawner);

    // The controller with every reference.
    GameObject* controllerHost = parts.Root("GameController", Vector3f(0.0f, 0.0f, 0.0f));
    Game::GameController* controller = parts.Behaviour<Game::GameController>(controllerHost);
    if (parts.ok && (hud == nullptr || pointsPopup == nullptr || placer == nullptr || controller == nullptr || coinsHost == nullptr ||
                        leftHint == nullptr || rightHint == nullptr))
        parts.ok = false;
    if (parts.ok)
    {
        coin->SetActive(false);
        placer->prefabs = Tarmic::Array<OrvixEngine::GameObject*>::New(1);
        placer->prefabs->Data()[0] = Wrap<OrvixEngine::GameObject>(coin);
        // The control HUD's panels, hubs and the graphics that fade after the first presses are the
        // HUD's data file's.
        hud->player = player;
        controller->runCamera = Wrap<OrvixEngine::Camera>(runCamera->QueryComponent<::Camera>());
        controller->goalieCamera = Wrap<OrvixEngine::Behaviour>(goalieCamera->QueryComponent<::Camera>());
        controller->enemyCamera = Wrap<OrvixEngine::Behaviour>(enemyCamera->QueryComponent<::Camera>());
        controller->crashCamera = Wrap<OrvixEngine::Behaviour>(crashCamera->QueryComponent<::Camera>());
        controller->player = player;
        controller->hud = hud;
        controller->pointsPopup = pointsPopup;
        controller->piecesRoot = Wrap<OrvixEngine::GameObject>(piecesRoot);
        // The HUD's panels the controller shows and hides, as the HUD's data file names them (the
        // swipe's countdown zooms the goalie camera it is seen through).
        parts.ok = FillDuelScreen(parts, menus, enemyCamera, controlSprites);
        parts.ok = parts.ok && FillUiTreeOutside(menus.tree, menus.made, "controller", controller);
        parts.ok = AddMenuContent(MenuContentTools{ parts.kit, parts.uiScripts, parts.font, parts.ok }, *canvas, *controller);
        parts.ok = parts.ok && AddUnlockContent(MenuContentTools{ parts.kit, parts.uiScripts, parts.font, parts.ok }, *canvas, *controller);
        parts.ok = parts.ok && AddHudContent(MenuContentTools{ parts.kit, parts.uiScripts, parts.font, parts.ok }, *canvas, *controller, *coinsHost, { leftHint, rightHint });
        parts.ok = parts.ok && AddMessageBanner(MenuContentTools{ parts.kit, parts.uiScripts, parts.font, parts.ok }, *canvas, *controller);
    }
    parts.ok = parts.ok && FillsEveryControllerReference(*controller);
    bool ok = parts.ok;
    if (ok)
    {
        SerializedFileWriter writer;
        ok = parts.Write(writer) && writer.WriteToFile(AppendPathName(dataFolder, "level0").c_str());
    }
    if (!ok)
        ErrorString("The play scene cannot be made or written");
    return ok;
}
