// The play scene's controller with every reference set.
#include "tests/Scripts/Game/ControllerFixture.h"

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Menus/BubbleCaption.h"
#include "Scripts/Game/Menus/PositionFollower.h"
#include "Scripts/Game/Menus/Shaker.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Graphics/Image.h"
#include "Scripts/UI/Core/Text.h"

namespace GamePlayer
{
    using ScriptObject = OrvixEngine::GameObject;

// Turns each field of the reference list into its name as a string, in the list's order. The place
// of a name in this array is thus the `omit` number that leaves its field unset, and the scenarios
// look up the expected name as `kControllerReferences[omit]`.
#define ORVIX_GAME_CONTROLLER_REFERENCE_NAME(field) #field,
    // A const array at namespace scope would be private to this source; the extern declaration in
    // the header is what lets the scenarios link to it.
    const char* const kControllerReferences[] = { ORVIX_GAME_CONTROLLER_REFERENCES(ORVIX_GAME_CONTROLLER_REFERENCE_NAME) };
#undef ORVIX_GAME_CONTROLLER_REFERENCE_NAME
    // Taken from the array, so a longer list also lengthens the scenarios' loop over `omit`. A
    // field added to the list needs a `set` call with its own number in MakeControllerScene.
    const int kControllerReferenceCount = static_cast<int>(sizeof(kControllerReferences) / sizeof(kControllerReferences[0]));

    // Builds the native object with its components first and then fetches its script wrapper,
    // which is what the fixture works with. With a null parent the object stays at the top level
    // and its maker has to destroy it.
    ScriptObject* UIObject(const char* name, ScriptObject* parent)
    {
        ::GameObject* object = CreateGameObject(name, "RectTransform", "CanvasRenderer", nullptr);
        // Both casts are static, so nothing tests at run time that the wrapper really is a
        // GameObject.
        ScriptObject* script = static_cast<ScriptObject*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(object)));
        if (parent != nullptr)
            script->GetTransform()->SetParent(parent->GetTransform());
        return script;
    }

    // Reads a text as UTF-8 for comparisons and messages. The text component itself must not be
    // null.
    std::string TextOf(OrvixEngine::UI::Text* text)
    {
        // A text that was never written may hold a null string; it reads as empty, so callers can
        // compare it without a test of their own.
        return text->get_text() == nullptr ? std::string() : Tarmic::StringToUTF8(text->get_text());
    }

    // True when the camera at `active` is on and the other three are off. OnlyCamera(3) needs
    // camera 3 on and 0 to 2 off; an index outside 0 to 3, such as -1, asks for all four to be
    // off.
    bool ControllerScene::OnlyCamera(int active) const
    {
        for (int i = 0; i < 4; ++i)
            if (cameras[i]->GetEnabled() != (i == active))
                return false;
        return true;
    }

    // Removes the scene at once, so that the next one can be built in the same player without
    // meeting the old objects. The struct's pointers must not be used afterwards.
    void ControllerScene::Destroy()
    {
        OrvixEngine::Object::DestroyImmediate(root);
        // The skater is made apart from the root and is not among its children, so it needs its
        // own call.
        OrvixEngine::Object::DestroyImmediate(skater.object);
    }

    namespace
    {
        // Adds the component to an active object, unlike Labelled, so fields a caller fills in
        // later are set after the component was added.
        template<class T>
        T* Panel(const char* name, ScriptObject* parent)
        {
            ScriptObject* object = NewObject(name, parent);
            T* panel = object->AddComponent<T>();
            // Decided at compile time for each T: a type with a `panel` member gets its own
            // transform there, and one without it still compiles because the branch is dropped.
            if constexpr (requires { panel->panel; })
                panel->panel = object->GetTransform();
            return panel;
        }

        // The caller names the text field to fill through a member pointer, so one helper serves
        // types whose text fields have different names. The object is returned still inactive.
        template<class T>
        T* Labelled(const char* name, ScriptObject* parent, OrvixEngine::UI::Text* T::*text)
        {
            ScriptObject* object = NewObject(name, parent);
            object->SetActive(false);
            T* label = object->AddComponent<T>();
            // The text sits below the inactive object and so is inactive in the hierarchy with it
            // until that object is switched on.
            label->*text = UIObject("Text", object)->AddComponent<OrvixEngine::UI::Text>();
            return label;
        }
    }

    Game::OptionsPanel* MakeOffersPanel(ScriptObject* parent)
    {
        ScriptObject* host = NewObject("Options", parent);
        // Switched off before the component is added, so the panel does not wake while its fields
        // are still empty. It is never switched on here; that is left to the caller.
        host->SetActive(false);
        Game::OptionsPanel* options = host->AddComponent<Game::OptionsPanel>();
        // Returns the button only; its image is on the same object and can be fetched from there.
        const auto button = [host](const char* name) {
            ScriptObject* object = UIObject(name, host);
            object->AddComponent<OrvixEngine::UI::Image>();
            return object->AddComponent<OrvixEngine::UI::Button>();
        };
        // Takes the parent as an argument, because the coin line goes under the coin group and the
        // slot labels under the button row.
        const auto label = [](const char* name, ScriptObject* under) { return UIObject(name, under)->AddComponent<OrvixEngine::UI::Text>(); };
        options->giftButton = button("GiftButton");
        options->unlockButton = button("UnlockButton");
        options->videoButton = button("VideoButton");
        options->rateButton = button("RateButton");
        options->rowExtra = NewObject("RowExtra", host);
        options->rowPair = NewObject("RowPair", host);
        ScriptObject* coins = UIObject("CoinGroup", host);
        coins->GetTransform()->SetLocalPosition(OrvixEngine::Vector3{ 0.0f, -150.0f, 0.0f });
        options->coinGroup = coins->GetTransform();
        options->coinText = label("CoinText", coins);
        ScriptObject* row = UIObject("ButtonRow", host);
        options->buttonRow = row->GetTransform();
        options->firstSlot = UIObject("FirstSlot", row)->GetTransform();
        options->secondSlot = UIObject("SecondSlot", row)->GetTransform();
        options->firstSlotLabel = label("FirstLabel", row);
        options->secondSlotLabel = label("SecondLabel", row);
        // The array holds components, not objects, so the gated object is entered by its
        // transform.
        options->tutorialGated = Tarmic::Array<OrvixEngine::Component*>::New(1);
        options->tutorialGated->Data()[0] = NewObject("Gated", host)->GetTransform();
        return options;
    }

    // Makes every object whatever `omit` is and only then fills the controller's fields, so an
    // omitted reference is a null field while its object still stands in the scene.
    ControllerScene MakeControllerScene(Player& player, int omit)
    {
        ControllerScene scene;
        // The skater comes first: the followers, the HUD, the button panel and the title panel
        // below all take its player or its transform.
        scene.skater = MakeSkater(player);
        scene.root = NewObject("Scene", nullptr);
        ScriptObject* host = NewObject("Game", scene.root);
        // The controller must not wake before its references are in place; the host is switched on
        // again as the last step.
        host->SetActive(false);
        Game::GameController* game = host->AddComponent<Game::GameController>();
        // This order gives the numbers OnlyCamera takes: 0 run, 1 goalie, 2 enemy, 3 crash.
        const char* cameraNames[] = { "RunCamera", "GoalieCamera", "EnemyCamera", "CrashCamera" };
        for (int i = 0; i < 4; ++i)
            scene.cameras[i] = NewObject(cameraNames[i], scene.root)->AddComponent<OrvixEngine::Camera>();
        scene.runFollower = scene.cameras[0]->gameObject()->AddComponent<Game::PositionFollower>();
        // The run and enemy followers begin off and the crash follower on. The scenario later
        // expects the enemy's on and the crash one's off, so those checks can pass only if the
        // controller changed them.
        scene.runFollower->SetEnabled(false);
        scene.enemyFollower = scene.cameras[2]->gameObject()->AddComponent<Game::PositionFollower>();
        scene.enemyFollower->SetEnabled(false);
        scene.crashFollower = scene.cameras[3]->gameObject()->AddComponent<Game::PositionFollower>();
        for (Game::PositionFollower* follower : { scene.runFollower, scene.enemyFollower, scene.crashFollower })
        {
            follower->target = scene.skater.object->GetTransform();
            follower->lookTarget = scene.skater.object->GetTransform();
        }
        // Thresholds the skater already has are kept; only a null array is replaced, by one with
        // the single entry 1.0.
        if (scene.skater.player->coinSpeedThresholds == nullptr)
        {
            scene.skater.player->coinSpeedThresholds = Tarmic::Array<float>::New(1);
            scene.skater.player->coinSpeedThresholds->Data()[0] = 1.0f;
        }
        scene.cameras[3]->gameObject()->AddComponent<Game::Shaker>();
        ScriptObject* hudObject = NewObject("Hud", scene.root);
        // Kept in the scene as well, because the scenario reads this panel's local x to see that
        // the HUD has moved away.
        scene.leftPanel = NewObject("LeftPanel", hudObject);
        Game::ControlHud* hud = hudObject->AddComponent<Game::ControlHud>();
        hud->leftPanel = scene.leftPanel;
        hud->player = scene.skater.player;
        // Each hub is both returned in the scene and given to the play screen, the left one for
        // blocks and the right one for attacks, so an event raised on it reaches the screen's own
        // hub.
        scene.leftHub = NewObject("LeftHub", scene.root)->AddComponent<Game::GameEventHub>();
        scene.rightHub = NewObject("RightHub", scene.root)->AddComponent<Game::GameEventHub>();

        ScriptObject* canvasObject = UIObject("Canvas", scene.root);
        canvasObject->AddComponent<OrvixEngine::Canvas>();
        Game::FloatingRewardPanel* rewardPanel = Panel<Game::FloatingRewardPanel>("RewardPanel", canvasObject);
        rewardPanel->canvas = canvasObject->GetComponent<OrvixEngine::Canvas>();
        // The prefab lies under the root rather than the canvas, so it goes with the scene but is
        // no part of the interface.
        rewardPanel->coinPrefab = NewObject("CoinPrefab", scene.root);
        rewardPanel->coinTarget = NewObject("CoinTarget", canvasObject);

        ScriptObject* bubbleObject = UIObject("HintBubble", canvasObject);
        ScriptObject* captionObject = UIObject("Caption", bubbleObject);
        captionObject->AddComponent<OrvixEngine::UI::Text>();
        OrvixEngine::Texture2D* frame = OrvixEngine::Texture2D::New(32, 32);
        // The border of 8 on each side of the 32 by 32 frame leaves 16 by 16 in the middle. Image
        // and canvas group are added before the bubble, so both are there when it arrives on the
        // active object.
        bubbleObject->AddComponent<OrvixEngine::UI::Image>()->set_sprite(OrvixEngine::Sprite::Create(frame, OrvixEngine::Rect::Make(0.0f, 0.0f, 32.0f, 32.0f),
            OrvixEngine::Vector2::Make(0.5f, 0.5f), 100.0f, 0u, OrvixEngine::SpriteMeshType::FullRect, OrvixEngine::Vector4::Make(8.0f, 8.0f, 8.0f, 8.0f)));
        bubbleObject->AddComponent<OrvixEngine::CanvasGroup>();
        Game::HintBubble* bubble = bubbleObject->AddComponent<Game::HintBubble>();
        bubble->caption = captionObject->AddComponent<Game::BubbleCaption>();

        // One hint panel serves the title slide, the swipe input and the controller; leaving out
        // reference 29 empties the controller's field only.
        ScriptObject* hintObject = UIObject("HintPanel", canvasObject);
        Game::HintPanel* hintPanel = hintObject->AddComponent<Game::HintPanel>();
        hintPanel->pointer = NewObject("Pointer", hintObject)->GetTransform();
        hintPanel->label = UIObject("Label", hintObject)->AddComponent<OrvixEngine::UI::Text>();

        ScriptObject* swipeObject = NewObject("Swipe", scene.root);
        // Off from here on; the swipe component is added much further down and gets its fields
        // there without waking.
        swipeObject->SetActive(false);
        ScriptObject* screenObject = NewObject("PlayScreen", scene.root);
        screenObject->SetActive(false);
        Game::PlayScreen* playScreen = screenObject->AddComponent<Game::PlayScreen>();
        playScreen->blockHub = scene.leftHub;
        playScreen->attackHub = scene.rightHub;
        Game::OptionsPanel* options = MakeOffersPanel(scene.root);

        Game::ButtonPanel* buttons = Panel<Game::ButtonPanel>("Buttons", scene.root);
        buttons->player = scene.skater.player;
        buttons->pips = Tarmic::Array<ScriptObject*>::New(3);
        for (uint32_t i = 0; i < 3; ++i)
            buttons->pips->Data()[i] = NewObject("Pip", buttons->gameObject());
        // An empty array, not null: there are no markers to go through, yet its length can be
        // read.
        buttons->markers = Tarmic::Array<ScriptObject*>::New(0);
        buttons->firstMarker = NewObject("FirstMarker", buttons->gameObject());
        Game::TitlePanel* title = Panel<Game::TitlePanel>("Title", scene.root);
        title->player = scene.skater.player;
        title->fillImage = UIObject("Fill", title->gameObject())->AddComponent<OrvixEngine::UI::Image>();

        Game::SlidePanel* titleSlide = NewObject("TitleSlide", scene.root)->AddComponent<Game::SlidePanel>();
        titleSlide->hintPanel = hintPanel;
        titleSlide->items = Tarmic::Array<ScriptObject*>::New(0);
        Game::CounterLabel* rewardCounter = Labelled<Game::CounterLabel>("RewardCounter", scene.root, &Game::CounterLabel::amountText);
        // Labelled fills a single text field, so the counter's second one is set by hand.
        rewardCounter->titleText = UIObject("Title", rewardCounter->gameObject())->AddComponent<OrvixEngine::UI::Text>();

        // Writes the value, or null when the number is the omitted one: with `omit` 3 only
        // `crashCamera` stays null, and -1 matches no number. The numbers must follow the order of
        // kControllerReferences, or the scenarios would expect the wrong name in the log.
        const auto set = [omit](int index, auto& field, auto value) { field = index == omit ? nullptr : value; };
        set(0, game->runCamera, scene.cameras[0]);
        set(1, game->goalieCamera, scene.cameras[1]);
        set(2, game->enemyCamera, scene.cameras[2]);
        set(3, game->crashCamera, scene.cameras[3]);
        set(4, game->player, scene.skater.player);
        set(5, game->titleSlide, titleSlide);
        set(6, game->hud, hud);
        set(7, game->resultsPanel, Panel<Game::ResultsPanel>("Results", scene.root));
        set(8, game->rewardPanel, rewardPanel);
        set(9, game->profilePanel, Panel<Game::ProfilePanel>("Profile", scene.root));
        set(10, game->scorePanel, Panel<Game::ScorePanel>("Score", scene.root));
        set(11, game->titlePanel, title);
        set(12, game->mainMenu, NewObject("MainMenu", scene.root)->AddComponent<Game::MainMenu>());
        set(13, game->controlHint, NewObject("ControlHint", scene.root));
        set(14, game->optionsPanel, options);
        Game::SwipeInput* swipe = swipeObject->AddComponent<Game::SwipeInput>();
        swipe->countdownText = UIObject("Countdown", swipeObject)->AddComponent<OrvixEngine::UI::Text>();
        swipe->hintText = UIObject("SwipeHint", swipeObject)->AddComponent<OrvixEngine::UI::Text>();
        swipe->hintPanel = hintPanel;
        // The same goalie camera as reference 1, but in the swipe's own field, so it is set even
        // when reference 1 is left out.
        swipe->zoomCamera = scene.cameras[1];
        set(15, game->swipeInput, swipe);
        set(16, game->playScreen, playScreen);
        set(17, game->popupOne, NewObject("PopupOne", scene.root)->AddComponent<Game::PopupBase>());
        set(18, game->popupTwo, NewObject("PopupTwo", scene.root)->AddComponent<Game::PopupBase>());
        set(19, game->togglePanel, NewObject("Toggle", scene.root)->AddComponent<Game::TogglePanel>());
        set(20, game->recordPanel, Labelled<Game::PanelLink>("Record", scene.root, &Game::PanelLink::numberText));
        set(21, game->rewardCounter, rewardCounter);
        set(22, game->messageLabel, Labelled<Game::DelayedActivator>("Message", scene.root, &Game::DelayedActivator::messageText));
        set(23, game->buttonPanel, buttons);
        set(24, game->pointsPopup, NewObject("PointsPopup", scene.root)->AddComponent<Game::PointsPopup>());
        set(25, game->distanceText, UIObject("Distance", scene.root)->AddComponent<OrvixEngine::UI::Text>());
        set(26, game->coinsText, UIObject("Coins", scene.root)->AddComponent<OrvixEngine::UI::Text>());
        set(27, game->piecesRoot, NewObject("Pieces", scene.root));
        set(28, game->hintBubble, bubble);
        set(29, game->hintPanel, hintPanel);
        // The two bubble measures are plain values outside the numbered references, so they are
        // filled in for every `omit`.
        game->stepBubbleSize = OrvixEngine::Vector2{ 300.0f, 120.0f };
        game->hintBubbleRect = OrvixEngine::Rect::Make(0.0f, 100.0f, 400.0f, 150.0f);
        // Wakes the controller with its fields set. Callers use the gap before the player's next
        // frame, when its start runs, to change the distance, the speed or the time scale.
        host->SetActive(true);
        scene.game = game;
        return scene;
    }
}
