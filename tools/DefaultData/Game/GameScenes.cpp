#include "tools/DefaultData/Game/GameScenes.h"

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
#include "tools/DefaultData/Game/CarouselCardContent.h"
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
    const OrvixEngine::Color kReadoutPlate = OrvixEngine::Color::Make(0.93f, 0.96f, 1.0f, 0.75f);

    using SceneKit::BehaviourOf;
    using SceneKit::Centred;
    using SceneKit::kHalfWidth;
    using SceneKit::kIce;
    using SceneKit::kTrim;
    using SceneKit::Place;
    using SceneKit::RectOf;
    using SceneKit::SceneParts;
    using SceneKit::ScriptBehaviourOf;
    using SceneKit::Stretch;

    // The menus' panels, popups and labels the controller shows and hides through a run, each a rect
    // of the HUD canvas with its behaviour; those a run's events bring up start inactive.
    struct MenuParts
    {
        Game::SlidePanel* titleSlide = nullptr;
        Game::SwipeInput* swipeInput = nullptr;
        Game::PlayScreen* playScreen = nullptr;
        Game::CounterLabel* popupOne = nullptr;
        Game::CounterLabel* rewardCounter = nullptr;
        Game::DelayedActivator* messageLabel = nullptr;
        GameObject* playScreenHost = nullptr;
    };

    template<class T>
    T* MenuPanel(SceneParts& parts, GameObject* canvas, const char* name, const UIRectSettings& place, bool active, GameObject** host = nullptr)
    {
        GameObject* object = parts.Rect(name, canvas, place);
        T* behaviour = parts.Behaviour<T>(object);
        if (object != nullptr && !active)
            object->SetActive(false);
        if (host != nullptr)
            *host = object;
        return behaviour;
    }

    bool MakeMenus(SceneParts& parts, GameObject* canvas, Game::HintPanel* hintPanel, MenuParts& menus)
    {
        GameObject* host = nullptr;
        menus.titleSlide = MenuPanel<Game::SlidePanel>(parts, canvas, "TitleSlide", Centred(Vector2f(0.5f, 0.85f), Vector2f(400.0f, 60.0f)), true, &host);
        if (menus.titleSlide != nullptr)
        {
            menus.titleSlide->hintPanel = hintPanel;
            menus.titleSlide->items = Tarmic::Array<OrvixEngine::GameObject*>::New(1);
            menus.titleSlide->items->Data()[0] = Wrap<OrvixEngine::GameObject>(parts.Rect("TitleSlideItem", host, Stretch()));
        }
        GameObject* swipeHost = nullptr;
        menus.swipeInput = MenuPanel<Game::SwipeInput>(parts, canvas, "SwipeInput", Stretch(), false, &swipeHost);
        if (menus.swipeInput != nullptr)
        {
            // The countdown in the middle, below the read-outs, the instruction under it; the shot's hint
            // is the HUD's.
            menus.swipeInput->countdownText = parts.Label(swipeHost, "SwipeCountdown", Centred(Vector2f(0.5f, 0.5f), Vector2f(400.0f, 120.0f)), "", 96);
            menus.swipeInput->hintText = parts.Label(swipeHost, "SwipeHint", Centred(Vector2f(0.5f, 0.3f), Vector2f(600.0f, 56.0f)), "", 32);
            menus.swipeInput->hintPanel = hintPanel;
        }
        menus.playScreen = MenuPanel<Game::PlayScreen>(parts, canvas, "PlayScreen", Stretch(), false, &menus.playScreenHost);
        // A popup slides its panel to the panel's local origin, so each panel is a child filling its
        // host, and the host's place is where the popup comes to rest. An encounter's coins and its
        // reward's seconds show together, below the shield bar that slides in under the read-outs.
        for (Game::CounterLabel** counter : { &menus.popupOne, &menus.rewardCounter })
        {
            *counter = MenuPanel<Game::CounterLabel>(parts, canvas, counter == &menus.popupOne ? "CounterPopup" : "RewardCounter",
                Centred(Vector2f(0.5f, 0.38f), Vector2f(360.0f, 90.0f)), false, &host);
            if (*counter == nullptr)
                break;
            GameObject* panel = parts.Rect("CounterPanel", host, Stretch());
            (*counter)->panel = RectOf(panel);
            (*counter)->titleText = parts.Label(panel, "CounterTitle", Place(Vector2f(0.0f, 0.5f), Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f)), "", 28);
            (*counter)->amountText = parts.Label(panel, "CounterAmount", Place(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.5f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f)), "", 28);
        }
        menus.messageLabel = MenuPanel<Game::DelayedActivator>(parts, canvas, "MessageLabel", Centred(Vector2f(0.5f, 0.22f), Vector2f(500.0f, 60.0f)), false, &host);
        if (menus.messageLabel != nullptr)
        {
            GameObject* panel = parts.Rect("MessagePanel", host, Stretch());
            menus.messageLabel->panel = RectOf(panel);
            menus.messageLabel->messageText = parts.Label(panel, "MessageText", Stretch(), "", 32);
        }
        return parts.ok;
    }

    // What a control is drawn with, and what it drew: its plate, and its arrow when it has one.
    struct ControlLook
    {
        const ControlSprites& sprites;
        bool arrow = false;
        OrvixEngine::UI::Image* plate = nullptr;
        OrvixEngine::UI::Image* arrowImage = nullptr;
    };

    // One on-screen control: a panel over the whole canvas (the HUD slides it out sideways and back
    // to the canvas's middle) holding a half of the screen's lower part whose rounded plate raises
    // its hub's press and release through an event trigger; the HUD's controls show an arrow to
    // their side in the plate's middle.
    Game::GameEventHub* MakeControl(SceneParts& parts, GameObject* canvas, const char* name, bool right, GameObject*& panel, ControlLook& look)
    {
        const float left = right ? 0.5f : 0.0f;
        panel = parts.Rect(name, canvas, Stretch());
        UIRectSettings place = Place(Vector2f(left, 0.0f), Vector2f(left + 0.5f, kControlHeightShare), Vector2f(0.0f, 0.0f), Vector2f(-24.0f, -24.0f));
        place.pivot = Vector2f(0.5f, 0.5f);
        const std::string buttonName = std::string(name) + "Button";
        GameObject* button = parts.Rect(buttonName.c_str(), panel, place);
        OrvixEngine::UI::Image* image = parts.Graphic<OrvixEngine::UI::Image>(button);
        Game::GameEventHub* hub = parts.Behaviour<Game::GameEventHub>(button);
        TarmicBehaviour* trigger = parts.ok ? AddUIEventTrigger(*button, parts.uiScripts) : nullptr;
        parts.ok = trigger != nullptr;
        GameObject* arrow = look.arrow ? parts.Rect("Arrow", button, Centred(Vector2f(0.5f, 0.5f), Vector2f(kControlArrowSize, kControlArrowSize))) : nullptr;
        look.arrowImage = arrow != nullptr ? parts.Graphic<OrvixEngine::UI::Image>(arrow) : nullptr;
        if (!parts.ok)
            return nullptr;
        image->m_Sprite = look.sprites.plate;
        image->m_DrawMode = OrvixEngine::UI::ImageDrawMode::Sliced;
        image->m_Color = OrvixEngine::Color::Make(0.12f, 0.25f, 0.6f, 0.45f);
        look.plate = image;
        if (look.arrowImage != nullptr)
        {
            look.arrowImage->m_Sprite = look.sprites.arrows[right ? 1 : 0];
            look.arrowImage->m_Color = OrvixEngine::Color::Make(1.0f, 1.0f, 1.0f, 0.8f);
            // Presses on the arrow are the plate's.
            look.arrowImage->m_RaycastTarget = false;
        }
        Object* hubObject = BehaviourOf(*button, Game::GameEventHub::Class());
        // The trigger calls the hub by its method's name, so the name must be one of the hub's.
        for (const char* method : { "RaisePressed", "RaiseReleased" })
        {
            if (Tarmic::ClassGetMethodFromName(Game::GameEventHub::Class(), method, 0) == nullptr)
            {
                ErrorString((std::string("The control's event trigger calls \"") + method + "\", which the event hub does not have").c_str());
                parts.ok = false;
            }
        }
        parts.ok = parts.ok && AddUIEventTriggerEntry(*trigger, static_cast<int32_t>(OrvixEngine::UI::UIEventKind::PointerDown), hubObject, "RaisePressed", kListenerNoArgument) &&
            AddUIEventTriggerEntry(*trigger, static_cast<int32_t>(OrvixEngine::UI::UIEventKind::PointerUp), hubObject, "RaiseReleased", kListenerNoArgument);
        return parts.ok ? hub : nullptr;
    }

    // A hint over its control, low on the screen: clear of the skater and of the shot's instruction
    // above it, and tall enough for a tour's text on two lines. A tour points it at a spot on the
    // rink by its position from the canvas's middle, so it is anchored there. Its bob moves the
    // pointer inside it, not the panel, which would otherwise be drawn to the canvas's middle over
    // the skater. Its text stands below the spot it points at, clear of the read-outs' captions
    // above the rink. Presses go through it to the control below.
    Game::HintPanel* MakeHint(SceneParts& parts, GameObject* canvas, const char* name, bool right, const char* text)
    {
        constexpr float kTextDrop = 40.0f;
        const Vector2f rest((right ? 0.25f : -0.25f) * SceneKit::kReferenceWidth, -0.38f * SceneKit::kReferenceHeight + kTextDrop);
        GameObject* panel = parts.Rect(name, canvas, Place(Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f), rest, Vector2f(220.0f, 60.0f)));
        Game::HintPanel* hint = parts.Behaviour<Game::HintPanel>(panel);
        GameObject* pointer = parts.Rect("HintPointer", panel, Stretch());
        OrvixEngine::UI::Text* label = parts.Label(pointer, "HintText", Place(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), Vector2f(0.0f, -kTextDrop), Vector2f(0.0f, 0.0f)), text, 20);
        if (label != nullptr)
            label->m_RaycastTarget = false;
        if (hint != nullptr && label != nullptr)
        {
            hint->label = label;
            hint->pointer = Wrap<OrvixEngine::Component>(TransformOf(pointer));
            hint->bobHeight = 8;
        }
        if (panel != nullptr)
            panel->SetActive(false);
        return hint;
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
        GameObject* controlPanel = nullptr;
        ControlLook blockLook{ sprites }, attackLook{ sprites };
        screen->blockHub = MakeControl(parts, host, "DuelBlockControl", false, controlPanel, blockLook);
        screen->attackHub = MakeControl(parts, host, "DuelAttackControl", true, controlPanel, attackLook);
        if (screen->blockHub == nullptr || screen->attackHub == nullptr)
            return false;
        screen->duelCamera = Wrap<OrvixEngine::Camera>(duelCamera->QueryComponent<::Camera>());
        if (Game::Shaker* shaker = parts.Behaviour<Game::Shaker>(duelCamera))
        {
            shaker->amplitude = OrvixEngine::Vector3{ 0.15f, 0.15f, 0.0f };
            shaker->magnitude = 1.0f;
            shaker->minFactor = 0.2f;
            shaker->duration = 0.3f;
        }
        // The opponent's line wraps within the screen's width, on two lines at most. It shows where
        // the read-outs stand (they stay during a duel), so it sits on a plate of its own, below the
        // top row's buttons.
        GameObject* banner = parts.Rect("DuelIntroBanner", host, Place(Vector2f(0.5f, 1.0f), Vector2f(0.5f, 1.0f), Vector2f(0.0f, -132.0f), Vector2f(600.0f, 80.0f)));
        screen->introBanner = Wrap<OrvixEngine::GameObject>(banner);
        if (OrvixEngine::UI::Image* plate = parts.Graphic<OrvixEngine::UI::Image>(banner))
        {
            plate->m_Color = MenuKit::kPanel;
            plate->m_RaycastTarget = false;
        }
        screen->bannerText = parts.Label(banner, "DuelBannerText", Stretch(), "", 30);
        screen->countText = parts.Label(host, "DuelCount", Centred(Vector2f(0.5f, 0.55f), Vector2f(400.0f, 140.0f)), "", 110);
        screen->playerText = parts.Label(host, "DuelPlayerComment", Centred(Vector2f(0.3f, 0.62f), Vector2f(260.0f, 60.0f)), "", 36);
        screen->opponentText = parts.Label(host, "DuelOpponentComment", Centred(Vector2f(0.7f, 0.62f), Vector2f(260.0f, 60.0f)), "", 36);
        // The result stands over the fighters, below the read-outs.
        GameObject* result = parts.Rect("DuelResultBanner", host, Centred(Vector2f(0.5f, 0.5f), Vector2f(600.0f, 120.0f)));
        screen->resultBanner = Wrap<OrvixEngine::GameObject>(result);
        parts.Label(result, "DuelResultText", Stretch(), "K.O.!", 96);
        // The meters slide up to a fixed height over their holder, which stands low enough that they
        // come to rest under the top row's buttons and read-outs, at the screen's sides, clear of the
        // opponent in the middle.
        GameObject* meters = parts.Rect("DuelMeters", host, Place(Vector2f(0.0f, 0.5f), Vector2f(1.0f, 0.5f), Vector2f(0.0f, -120.0f), Vector2f(200.0f, 0.0f)));
        for (bool right : { false, true })
        {
            // Below the screen until the duel slides them up.
            UIRectSettings place = Place(Vector2f(right ? 0.8f : 0.2f, 0.5f), Vector2f(right ? 0.8f : 0.2f, 0.5f), Vector2f(0.0f, -512.0f), Vector2f(200.0f, 16.0f));
            GameObject* group = parts.Rect(right ? "OpponentMeter" : "PlayerMeter", meters, place);
            GameObject* fill = parts.Rect("Fill", group, Stretch());
            OrvixEngine::UI::Image* image = parts.Graphic<OrvixEngine::UI::Image>(fill);
            Game::FillBar* meter = parts.Behaviour<Game::FillBar>(group);
            if (image == nullptr || meter == nullptr)
                return false;
            image->m_DrawMode = OrvixEngine::UI::ImageDrawMode::Filled;
            image->m_FillMethod = OrvixEngine::UI::ImageFillMethod::FillHorizontal;
            image->m_FillAmount = 1.0f;
            image->m_Color = right ? OrvixEngine::Color::Make(0.8f, 0.15f, 0.1f, 1.0f) : OrvixEngine::Color::Make(0.1f, 0.55f, 0.2f, 1.0f);
            meter->fillImage = image;
            (right ? screen->opponentMeterGroup : screen->playerMeterGroup) = Wrap<OrvixEngine::GameObject>(group);
            (right ? screen->opponentMeter : screen->playerMeter) = meter;
        }
        screen->blockHint = MakeHint(parts, host, "DuelBlockHint", false, "HOLD TO BLOCK");
        screen->attackHint = MakeHint(parts, host, "DuelAttackHint", true, "TAP TO ATTACK");
        if (!parts.ok || screen->bannerText == nullptr || screen->countText == nullptr || screen->playerText == nullptr || screen->opponentText == nullptr ||
            screen->blockHint == nullptr || screen->attackHint == nullptr)
            return false;
        banner->SetActive(false);
        result->SetActive(false);
        return true;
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

const std::vector<std::string>& GetGameSceneNames()
{
    static const std::vector<std::string> s_Names = { "Assets/Scenes/Startup.scene", std::string("Assets/Scenes/") + GameTexts::kPlaySceneName + ".scene",
        std::string("Assets/Scenes/") + GameTexts::kLoadingSceneName + ".scene" };
    return s_Names;
}

namespace
{
    // The start-up scene: its loader with the services' start-up components, the title, and the
    // rink it stands over.
    bool MakeStartupScene(SceneParts& parts)
    {
        parts.Start();
        parts.Backdrop();
        parts.Sun();
        parts.Camera("Main Camera", Vector3f(-6.0f, 5.0f, -9.0f), Vector3f(6.0f, 0.0f, 0.0f), true);
        GameObject* loader = parts.Root("StartupLoader", Vector3f(0.0f, 0.0f, 0.0f));
        parts.Behaviour<Game::StartupSceneLoader>(loader);
        // The outside services' start-up components, each on its own messages. The platform game
        // service's sign-in stays out: its answer is a log line on every start.
        parts.Behaviour<Game::PluginStarter>(loader);
        parts.Behaviour<Game::AnalyticsAutoStart>(loader);
        parts.Behaviour<Game::AdEventLogger>(loader);
        parts.Behaviour<Game::OnlineLogin>(loader);
        GameObject* canvas = parts.Canvas("TitleCanvas", false);
        parts.Label(canvas, "Title", Place(Vector2f(0.5f, 0.7f), Vector2f(0.5f, 0.7f), Vector2f(0.0f, 0.0f), Vector2f(900.0f, 140.0f)), "RINK RUN", 96);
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
    parts.Backdrop();
    parts.Sun();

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

    // The resurfacer trails the skater from its largest gap behind the start line.
    GameObject* vehicle = parts.ok ? MakeVehicle(parts.kit, parts.made) : nullptr;
    Game::MovingSoundSource* resurfacer = vehicle != nullptr ? ScriptBehaviourOf<Game::MovingSoundSource>(*vehicle) : nullptr;
    parts.ok = parts.ok && resurfacer != nullptr;
    if (resurfacer != nullptr)
    {
        resurfacer->player = player;
        TransformOf(vehicle)->SetPosition(Vector3f(-resurfacer->maxGap, 0.0f, 0.0f));
    }

    // Four cameras: the run's behind the skater, the goalie's and the enemy's ahead of it, the crash's
    // above it with a shaker; each follows the skater.
    GameObject* runCamera = parts.Camera("RunCamera", Vector3f(kRunCameraPosition[0], kRunCameraPosition[1], kRunCameraPosition[2]),
        Vector3f(kRunCameraTarget[0], kRunCameraTarget[1], kRunCameraTarget[2]), true);
    GameObject* goalieCamera = parts.Camera("GoalieCamera", Vector3f(-3.0f, 1.8f, 2.0f), Vector3f(4.0f, 0.8f, 0.0f), false);
    GameObject* enemyCamera = parts.Camera("EnemyCamera", Vector3f(-3.0f, 2.0f, -2.5f), Vector3f(4.0f, 0.8f, 0.0f), false);
    GameObject* crashCamera = parts.Camera("CrashCamera", Vector3f(-2.0f, 4.5f, 0.0f), Vector3f(0.5f, 0.0f, 0.0f), false);
    // Each camera follows an anchor on the skater and looks at a point ahead of it.
    GameObject* look = parts.ok ? Node("CameraLook", skater, Vector3f(0.0f, 0.0f, 0.0f), parts.made) : nullptr;
    if (look != nullptr)
        TransformOf(look)->SetPosition(Vector3f(kRunCameraTarget[0], kRunCameraTarget[1], kRunCameraTarget[2]));
    for (GameObject* camera : { runCamera, goalieCamera, enemyCamera, crashCamera })
    {
        Game::PositionFollower* follower = parts.Behaviour<Game::PositionFollower>(camera);
        if (follower == nullptr || look == nullptr)
            break;
        const std::string anchorName = camera->GetName() + std::string("Anchor");
        GameObject* anchor = Node(anchorName.c_str(), skater, Vector3f(0.0f, 0.0f, 0.0f), parts.made);
        TransformOf(anchor)->SetPosition(TransformOf(camera)->GetPosition());
        follower->target = Wrap<OrvixEngine::Component>(TransformOf(anchor));
        follower->lookTarget = Wrap<OrvixEngine::Transform>(TransformOf(look));
        follower->speed = 8.0f;
        follower->followFactors = OrvixEngine::Vector3{ 1.0f, 1.0f, 1.0f };
    }
    if (Game::Shaker* shaker = parts.Behaviour<Game::Shaker>(crashCamera))
    {
        shaker->amplitude = OrvixEngine::Vector3{ 0.3f, 0.3f, 0.0f };
        shaker->magnitude = 1.0f;
        shaker->minFactor = 0.2f;
        shaker->duration = 0.5f;
    }

    // The HUD: two controls, the read-outs, the control hint and the two hint panels.
    GameObject* canvas = parts.Canvas("HudCanvas", true);
    GameObject* leftPanel = nullptr;
    GameObject* rightPanel = nullptr;
    ControlSprites controlSprites;
    parts.ok = parts.ok && MakeControlSprites(parts.kit.assets, controlSprites);
    ControlLook leftLook{ controlSprites, true }, rightLook{ controlSprites, true };
    Game::GameEventHub* leftHub = MakeControl(parts, canvas, "LeftControl", false, leftPanel, leftLook);
    Game::GameEventHub* rightHub = MakeControl(parts, canvas, "RightControl", true, rightPanel, rightLook);
    // The two read-outs at the top, each on a pale plate of its own so that they read over the
    // stands and the boards as over the ice, side by side and clear of the top row's buttons.
    // The coins stay within the width of the end of a run's offers panel, which covers the middle.
    const UIRectSettings distancePlace = Place(Vector2f(0.5f, 1.0f), Vector2f(0.5f, 1.0f), Vector2f(0.0f, -50.0f), Vector2f(176.0f, 80.0f));
    if (OrvixEngine::UI::Image* plate = parts.Graphic<OrvixEngine::UI::Image>(parts.Rect("DistancePlate", canvas, distancePlace)))
    {
        plate->m_Color = kReadoutPlate;
        plate->m_RaycastTarget = false;
    }
    OrvixEngine::UI::Text* distanceText = parts.Label(canvas, "DistanceText", distancePlace, "0", 64);
    GameObject* coinsHost = parts.Rect("Coins", canvas, Place(Vector2f(1.0f, 1.0f), Vector2f(1.0f, 1.0f), Vector2f(-90.0f, -50.0f), Vector2f(140.0f, 70.0f)));
    if (OrvixEngine::UI::Image* plate = parts.Graphic<OrvixEngine::UI::Image>(coinsHost))
    {
        plate->m_Color = kReadoutPlate;
        plate->m_RaycastTarget = false;
    }
    OrvixEngine::UI::Text* coinsText = parts.Label(coinsHost, "CoinsText", Stretch(), "0", 48, OrvixEngine::TextAnchor::MiddleRight);
    GameObject* controlHint = parts.Rect("ControlHint", canvas, Place(Vector2f(0.5f, 0.6f), Vector2f(0.5f, 0.6f), Vector2f(0.0f, 0.0f), Vector2f(700.0f, 80.0f)));
    OrvixEngine::UI::Text* hint = parts.Label(controlHint, "ControlHintText", Place(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f)), "TAP TO SKATE", 40);
    Game::HintPanel* leftHint = MakeHint(parts, canvas, "LeftHint", false, "STEP LEFT");
    Game::HintPanel* rightHint = MakeHint(parts, canvas, "RightHint", true, "STEP RIGHT");

    MenuParts menus;
    parts.ok = parts.ok && MakeMenus(parts, canvas, leftHint, menus);

    // The points popup, the prefab placer with its formation coin, the level spawner, and the pool the
    // run's effects come from.
    GameObject* popup = parts.ok ? MakePointsPopup(parts.kit, parts.font, parts.made) : nullptr;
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
    if (parts.ok && (hud == nullptr || pointsPopup == nullptr || placer == nullptr || controller == nullptr || distanceText == nullptr ||
                        coinsText == nullptr || hint == nullptr || leftHub == nullptr || rightHub == nullptr))
        parts.ok = false;
    if (parts.ok)
    {
        coin->SetActive(false);
        placer->prefabs = Tarmic::Array<OrvixEngine::GameObject*>::New(1);
        placer->prefabs->Data()[0] = Wrap<OrvixEngine::GameObject>(coin);
        hud->player = player;
        hud->leftPanel = Wrap<OrvixEngine::GameObject>(leftPanel);
        hud->rightPanel = Wrap<OrvixEngine::GameObject>(rightPanel);
        hud->leftHub = leftHub;
        hud->rightHub = rightHub;
        hud->leftHint = leftHint;
        hud->rightHint = rightHint;
        hud->stepDelayFrames = 2;
        // After the first presses the controls fade, plates and arrows alike.
        OrvixEngine::UI::Graphic* const faded[] = { leftLook.plate, leftLook.arrowImage, rightLook.plate, rightLook.arrowImage };
        hud->fadeGraphics = Tarmic::Array<OrvixEngine::UI::Graphic*>::New(4);
        for (uint32_t i = 0; i < 4; ++i)
            hud->fadeGraphics->Data()[i] = faded[i];
        controller->runCamera = Wrap<OrvixEngine::Camera>(runCamera->QueryComponent<::Camera>());
        controller->goalieCamera = Wrap<OrvixEngine::Behaviour>(goalieCamera->QueryComponent<::Camera>());
        controller->enemyCamera = Wrap<OrvixEngine::Behaviour>(enemyCamera->QueryComponent<::Camera>());
        controller->crashCamera = Wrap<OrvixEngine::Behaviour>(crashCamera->QueryComponent<::Camera>());
        controller->player = player;
        controller->hud = hud;
        controller->controlHint = Wrap<OrvixEngine::GameObject>(controlHint);
        controller->pointsPopup = pointsPopup;
        controller->distanceText = distanceText;
        controller->coinsText = coinsText;
        controller->piecesRoot = Wrap<OrvixEngine::GameObject>(piecesRoot);
        controller->hintPanel = leftHint;
        controller->titleSlide = menus.titleSlide;
        controller->swipeInput = menus.swipeInput;
        // The swipe's countdown zooms the goalie camera it is seen through.
        if (menus.swipeInput != nullptr)
            menus.swipeInput->zoomCamera = Wrap<OrvixEngine::Camera>(goalieCamera->QueryComponent<::Camera>());
        controller->playScreen = menus.playScreen;
        parts.ok = FillDuelScreen(parts, menus, enemyCamera, controlSprites);
        controller->popupOne = menus.popupOne;
        controller->rewardCounter = menus.rewardCounter;
        controller->messageLabel = menus.messageLabel;
        parts.ok = AddMenuContent(MenuContentTools{ parts.kit, parts.uiScripts, parts.font, parts.ok }, *canvas, *controller);
        parts.ok = parts.ok && AddUnlockContent(MenuContentTools{ parts.kit, parts.uiScripts, parts.font, parts.ok }, *canvas, *controller);
        parts.ok = parts.ok && AddCarouselCardParts(MenuContentTools{ parts.kit, parts.uiScripts, parts.font, parts.ok }, *canvas, *controller);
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
