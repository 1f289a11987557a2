#include "tools/DefaultData/Game/UnlockContent.h"

#include <string>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Scripts/Engine/Events/ScriptEvent.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Menus/CarouselItem.h"
#include "Scripts/Game/Menus/CharacterCarousel.h"
#include "Scripts/Game/Menus/CharacterUnlockScreen.h"
#include "Scripts/Game/Menus/FriendsScreen.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Menus/TuningPanel.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tools/DefaultData/Game/MenuBuilder.h"

namespace
{
    using MenuKit::At;
    using MenuKit::Filling;
    using MenuKit::MenuBuilder;
    using MenuKit::NativeOf;
    using OrvixEngine::Color;
    using OrvixEngine::Events::ListenerMode;
    using OrvixEngine::Events::PersistentListener;

    const Color kCardBack = Color::Make(0.16f, 0.22f, 0.6f, 1.0f);
    const Color kDoor = Color::Make(0.3f, 0.34f, 0.45f, 1.0f);
    const Color kLight = Color::Make(1.0f, 0.95f, 0.7f, 0.9f);
    const Color kGold = Color::Make(1.0f, 0.78f, 0.12f, 1.0f);
    const bool kOpen = true;

    // The listener the button's click was given last: the builder's helper stores no object or
    // float arguments, so they are written here.
    PersistentListener* LastClickListener(OrvixEngine::UI::Button* button)
    {
        if (button == nullptr || button->m_OnClick == nullptr || button->m_OnClick->m_ListenerGroup == nullptr)
            return nullptr;
        auto* records = button->m_OnClick->m_ListenerGroup->m_Records;
        return records != nullptr && records->get_Count() > 0 ? records->get_Item(records->get_Count() - 1) : nullptr;
    }

    bool TakeArgument(MenuBuilder& b, OrvixEngine::UI::Button* button, ListenerMode mode, OrvixEngine::Object* object, const char* typeName, float number)
    {
        PersistentListener* listener = LastClickListener(button);
        b.tools.ok = b.tools.ok && listener != nullptr && listener->m_Arguments != nullptr;
        if (!b.tools.ok)
            return false;
        listener->m_Mode = mode;
        listener->m_Arguments->m_ObjectArgument = object;
        listener->m_Arguments->m_ObjectArgumentTypeName = typeName != nullptr ? Tarmic::StringNewUTF8(typeName) : nullptr;
        listener->m_Arguments->m_FloatArgument = number;
        return true;
    }

    OrvixEngine::UI::Image* ImageOf(MenuBuilder& b, const char* name, GameObject* parent, const UIRectSettings& place, const Color& colour)
    {
        OrvixEngine::UI::Image* image = b.MenuGraphic<OrvixEngine::UI::Image>(b.MenuRect(name, parent, place));
        if (image != nullptr)
            image->m_Color = colour;
        return image;
    }

    OrvixEngine::Component* ComponentOf(GameObject* host) { return host != nullptr ? Wrap<OrvixEngine::Component>(TransformOf(host)) : nullptr; }

    // The revealed character's card: its back, the portrait, the kind's tint, the variant's badge,
    // the three texts and the lock; inactive, the screen copies it. The button only carries the
    // card's enabled state, as the carousel's cards do.
    GameObject* MakeCharacterCard(MenuBuilder& b, GameObject& canvas)
    {
        GameObject* card = b.MenuImage("CharacterCard", &canvas, At(0.0f, 0.0f, 160.0f, 210.0f), kCardBack);
        Game::CarouselItem* item = b.MenuBehaviour<Game::CarouselItem>(card);
        TarmicBehaviour* control = b.tools.ok ? AddUIButton(*card, b.tools.uiScripts) : nullptr;
        b.tools.ok = b.tools.ok && control != nullptr;
        if (item == nullptr || !b.tools.ok)
            return nullptr;
        item->kindTint = ImageOf(b, "KindTint", card, At(0.0f, 70.0f, 150.0f, 50.0f), Color::Make(1.0f, 1.0f, 1.0f, 1.0f));
        item->portrait = ImageOf(b, "Portrait", card, At(0.0f, 20.0f, 90.0f, 90.0f), Color::Make(1.0f, 1.0f, 1.0f, 1.0f));
        item->variantBadge = ImageOf(b, "VariantBadge", card, At(56.0f, 80.0f, 32.0f, 32.0f), kGold);
        item->nameText = b.MenuLabel(card, "CardName", At(0.0f, -40.0f, 150.0f, 32.0f), "", 26, MenuKit::kWhite);
        item->kindText = b.MenuLabel(card, "CardKind", At(0.0f, -68.0f, 150.0f, 24.0f), "", 19, MenuKit::kWhite);
        item->variantText = b.MenuLabel(card, "CardVariant", At(0.0f, -92.0f, 150.0f, 24.0f), "", 19, kGold);
        GameObject* lock = b.MenuImage("LockIcon", card, At(0.0f, 20.0f, 40.0f, 40.0f), MenuKit::kInk);
        if (!b.tools.ok)
            return nullptr;
        // One badge per variant; the badge's colour tells them apart.
        item->variantSprites = Game::SpriteArray::New(3);
        item->lockIcon = Wrap<OrvixEngine::GameObject>(lock);
        item->cardControl = static_cast<OrvixEngine::Behaviour*>(static_cast<TarmicObject*>(control->GetInstance()));
        card->SetActive(false);
        return card;
    }

    Game::CharacterUnlockScreen* MakeUnlockScreen(MenuBuilder& b, GameObject& canvas)
    {
        GameObject* panel = nullptr;
        GameObject* host = b.MenuWindow("UnlockScreen", &canvas, Vector2f(600.0f, 340.0f), panel);
        Game::CharacterUnlockScreen* screen = b.MenuBehaviour<Game::CharacterUnlockScreen>(host);
        GameObject* card = MakeCharacterCard(b, canvas);
        if (screen == nullptr || card == nullptr)
            return nullptr;
        Object* self = NativeOf(screen);
        screen->priceText = b.MenuLabel(panel, "UnlockPrice", At(0.0f, 150.0f, 560.0f, 30.0f), "", 24, MenuKit::kInk);
        GameObject* drawGroup = b.MenuRect("DrawGroup", panel, Filling());
        // The light and the doors stand behind the cards; the marker floats above them.
        GameObject* light = b.MenuImage("RevealLight", drawGroup, At(0.0f, kUnlockCardY, 120.0f, 260.0f), kLight);
        GameObject* leftDoor = b.MenuImage("LeftDoor", drawGroup, At(-60.0f, kUnlockCardY, 120.0f, 240.0f), kDoor);
        GameObject* rightDoor = b.MenuImage("RightDoor", drawGroup, At(60.0f, kUnlockCardY, 120.0f, 240.0f), kDoor);
        screen->cards = Game::GameObjectArray::New(3);
        for (int i = 0; i < 3; ++i)
        {
            const std::string name = "Card" + std::to_string(i);
            OrvixEngine::UI::Button* button = b.MenuButton(name.c_str(), drawGroup, At(kUnlockCardX[i], kUnlockCardY, kUnlockCardWidth, kUnlockCardHeight), kCardBack, "?",
                self, "OnCardChosen");
            OrvixEngine::GameObject* cardObject = button != nullptr ? Wrap<OrvixEngine::GameObject>(NativeOf(button->gameObject())) : nullptr;
            if (!TakeArgument(b, button, ListenerMode::ObjectArgument, cardObject, "OrvixEngine.GameObject", 0.0f))
                return nullptr;
            screen->cards->Data()[i] = cardObject;
        }
        GameObject* marker = b.MenuImage("FloatingMarker", drawGroup, At(0.0f, 70.0f, 24.0f, 24.0f), kGold);
        // The hint stands between the price and the cards (as high as they rise), its tour moves it
        // over each in turn and its bob moves the pointer inside it, which holds the text on a plate.
        GameObject* hint = b.MenuRect("UnlockHint", drawGroup, At(0.0f, 110.0f, 180.0f, 24.0f));
        Game::HintPanel* hintPanel = b.MenuBehaviour<Game::HintPanel>(hint);
        GameObject* hintPointer = b.MenuImage("UnlockHintPointer", hint, Filling(), MenuKit::kWarm);
        OrvixEngine::UI::Text* hintText = b.MenuLabel(hintPointer, "UnlockHintText", Filling(), "PICK A CARD", 18, MenuKit::kWhite);
        GameObject* resultGroup = b.MenuRect("ResultGroup", panel, Filling());
        b.MenuLabel(resultGroup, "UnlockResultTitle", At(0.0f, 140.0f, 560.0f, 40.0f), "NEW SKATER!", 28, MenuKit::kInk);
        screen->resultText = b.MenuLabel(resultGroup, "UnlockResultText", At(0.0f, 110.0f, 560.0f, 30.0f), "", 20, MenuKit::kInk);
        GameObject* showcase = b.MenuRect("ShowcaseSlot", panel, At(0.0f, -10.0f, 160.0f, 210.0f));
        OrvixEngine::UI::Button* close = b.MenuButton("UnlockClose", panel, At(kUnlockCloseX, kUnlockCloseY, 160.0f, 40.0f), MenuKit::kWarm, "OK", self, "Close");
        if (!b.tools.ok || hintPanel == nullptr || hintText == nullptr || close == nullptr)
            return nullptr;
        hintPanel->label = hintText;
        hintPanel->pointer = ComponentOf(hintPointer);
        hintPanel->bobHeight = 8;
        screen->showcaseSlot = Wrap<OrvixEngine::Transform>(TransformOf(showcase));
        screen->drawGroup = Wrap<OrvixEngine::GameObject>(drawGroup);
        screen->resultGroup = Wrap<OrvixEngine::GameObject>(resultGroup);
        screen->closeButton = Wrap<OrvixEngine::GameObject>(NativeOf(close->gameObject()));
        screen->cardPrefab = Wrap<OrvixEngine::GameObject>(card);
        screen->revealLight = Wrap<OrvixEngine::GameObject>(light);
        screen->leftDoor = Wrap<OrvixEngine::GameObject>(leftDoor);
        screen->rightDoor = Wrap<OrvixEngine::GameObject>(rightDoor);
        screen->markerHeight = 90;
        screen->floatingMarker = Wrap<OrvixEngine::GameObject>(marker);
        screen->hintPanel = hintPanel;
        screen->slideFrom = static_cast<int32_t>(Game::PopupSlide::FromBelow);
        screen->panel = Wrap<OrvixEngine::Transform>(TransformOf(panel));
        // The doors show only while they open; the result and the close only after the reveal.
        leftDoor->SetActive(false);
        rightDoor->SetActive(false);
        resultGroup->SetActive(false);
        static_cast<GameObject*>(NativeOf(close->gameObject()))->SetActive(false);
        host->SetActive(false);
        return screen;
    }

    // The board's rows from the top: the rank, the picture, the name, the score and the badge. The
    // rows are deep blue, as the names the board writes are white (the player's gold), and the name
    // takes two lines where the login invitation needs them.
    Game::FriendsScreen* MakeFriendsBoard(MenuBuilder& b, GameObject& canvas)
    {
        GameObject* panel = nullptr;
        GameObject* host = b.MenuWindow("FriendsBoard", &canvas, Vector2f(440.0f, 300.0f), panel);
        Game::FriendsScreen* board = b.MenuBehaviour<Game::FriendsScreen>(host);
        if (board == nullptr)
            return nullptr;
        Object* self = NativeOf(board);
        b.MenuLabel(panel, "FriendsTitle", At(0.0f, 130.0f, 400.0f, 28.0f), "FRIENDS", 24, MenuKit::kInk);
        for (int i = 0; i < kFriendsRowCount; ++i)
        {
            const std::string name = "FriendRow" + std::to_string(i);
            GameObject* row = b.MenuImage(name.c_str(), panel, At(0.0f, kFriendsFirstRowY - kFriendsRowStep * static_cast<float>(i), 400.0f, 38.0f),
                Color::Make(0.12f, 0.25f, 0.6f, 1.0f));
            Game::PictureView* view = b.MenuBehaviour<Game::PictureView>(row);
            if (view == nullptr)
                return nullptr;
            view->rankText = b.MenuLabel(row, "Rank", At(-180.0f, 0.0f, 36.0f, 30.0f), "", 18, MenuKit::kWhite);
            view->picture = ImageOf(b, "Picture", row, At(-140.0f, 0.0f, 30.0f, 30.0f), Color::Make(1.0f, 1.0f, 1.0f, 1.0f));
            view->nameText = b.MenuLabel(row, "Name", At(-18.0f, 0.0f, 204.0f, 38.0f), "", 15, MenuKit::kWhite);
            view->scoreText = b.MenuLabel(row, "Score", At(130.0f, 0.0f, 80.0f, 30.0f), "", 18, MenuKit::kWhite);
            view->badge = ComponentOf(b.MenuImage("Badge", row, At(184.0f, 0.0f, 16.0f, 16.0f), kGold));
        }
        OrvixEngine::UI::Button* login = b.MenuButton("LoginButton", panel, At(kFriendsLoginX, kFriendsLoginY, 140.0f, 36.0f), MenuKit::kButton, "LOG IN", self, "OnLoginClicked");
        b.MenuButton("FriendsClose", panel, At(kFriendsCloseX, kFriendsCloseY, 140.0f, 36.0f), MenuKit::kWarm, "CLOSE", self, "Close");
        if (!b.tools.ok || login == nullptr)
            return nullptr;
        board->loginButton = ComponentOf(static_cast<GameObject*>(NativeOf(login->gameObject())));
        board->slideFrom = static_cast<int32_t>(Game::PopupSlide::FromRight);
        board->panel = Wrap<OrvixEngine::Transform>(TransformOf(panel));
        host->SetActive(false);
        return board;
    }

    // Four rows of a name, the value and its two buttons.
    Game::TuningPanel* MakeTuningPanel(MenuBuilder& b, GameObject& canvas, Game::PlayerController* player)
    {
        GameObject* panel = nullptr;
        GameObject* host = b.MenuWindow("TuningPanel", &canvas, Vector2f(400.0f, 260.0f), panel);
        Game::TuningPanel* tuning = b.MenuBehaviour<Game::TuningPanel>(host);
        if (tuning == nullptr)
            return nullptr;
        Object* self = NativeOf(tuning);
        const char* const names[4] = { "MAX SPEED", "BOOST", "DRAG", "BRAKING" };
        const char* const methods[4] = { "AdjustValue1", "AdjustValue2", "AdjustValue3", "AdjustValue4" };
        OrvixEngine::UI::Text** labels[4] = { &tuning->valueText1, &tuning->valueText2, &tuning->valueText3, &tuning->valueText4 };
        for (int i = 0; i < 4; ++i)
        {
            const float y = 90.0f - 50.0f * static_cast<float>(i);
            b.MenuLabel(panel, (std::string("TuningName") + std::to_string(i + 1)).c_str(), At(-110.0f, y, 160.0f, 36.0f), names[i], 18, MenuKit::kInk);
            *labels[i] = b.MenuLabel(panel, (std::string("TuningValue") + std::to_string(i + 1)).c_str(), At(30.0f, y, 100.0f, 36.0f), "", 18, MenuKit::kInk);
            for (int sign : { -1, 1 })
            {
                const std::string name = std::string(sign < 0 ? "TuningLess" : "TuningMore") + std::to_string(i + 1);
                OrvixEngine::UI::Button* button = b.MenuButton(name.c_str(), panel, At(sign < 0 ? 110.0f : 160.0f, y, 40.0f, 36.0f), MenuKit::kButton,
                    sign < 0 ? "-" : "+", self, methods[i]);
                if (!TakeArgument(b, button, ListenerMode::FloatArgument, nullptr, nullptr, static_cast<float>(sign) * kTuningStep))
                    return nullptr;
            }
        }
        b.MenuButton("TuningClose", panel, At(180.0f, 112.0f, 30.0f, 30.0f), MenuKit::kWarm, "X", self, "Close");
        if (!b.tools.ok)
            return nullptr;
        tuning->target = player;
        tuning->panel = Wrap<OrvixEngine::Transform>(TransformOf(panel));
        host->SetActive(false);
        return tuning;
    }

    // The carousel's window: the strip of cards (made from the card at its opening), the centre
    // slot the selection stands in, the play button of an unlocked selection and the locked panel of
    // another, and its close; the menu's button on the HUD opens it.
    bool MakeCarousel(MenuBuilder& b, GameObject& canvas, GameObject* card)
    {
        GameObject* panel = nullptr;
        GameObject* host = b.MenuWindow("CarouselWindow", &canvas, Vector2f(600.0f, 300.0f), panel);
        Game::CharacterCarousel* carousel = b.MenuBehaviour<Game::CharacterCarousel>(host);
        if (carousel == nullptr)
            return false;
        Object* self = NativeOf(carousel);
        b.MenuLabel(panel, "CarouselTitle", At(0.0f, 128.0f, 560.0f, 34.0f), "SKATERS", 26, MenuKit::kInk);
        GameObject* strip = b.MenuRect("CarouselStrip", panel, At(0.0f, 10.0f, 10.0f, 10.0f));
        GameObject* centre = b.MenuRect("CarouselCentre", panel, At(0.0f, 10.0f, 10.0f, 10.0f));
        OrvixEngine::UI::Button* play = b.MenuButton("CarouselPlay", panel, At(-80.0f, -122.0f, 140.0f, 36.0f), MenuKit::kButton, "SKATE", self, "Close");
        GameObject* locked = b.MenuImage("CarouselLocked", panel, At(-80.0f, -122.0f, 140.0f, 36.0f), MenuKit::kInk);
        b.MenuLabel(locked, "CarouselLockedText", Filling(), "", 18, MenuKit::kWhite);
        b.MenuButton("CarouselClose", panel, At(kCarouselCloseX, kCarouselCloseY, 140.0f, 36.0f), MenuKit::kWarm, "CLOSE", self, "Close");
        OrvixEngine::UI::Button* opener = b.MenuButton("CarouselButton", &canvas, At(kCarouselButtonX, kCarouselButtonY, 48.0f, 48.0f, Vector2f(0.0f, 1.0f)),
            MenuKit::kButton, "S", host, "SetActive", &kOpen);
        if (!b.tools.ok || play == nullptr || opener == nullptr)
            return false;
        // Beside the settings button, under every window's shade, so that it cannot be pressed
        // through them.
        Transform* canvasTransform = TransformOf(&canvas);
        for (int32_t i = 0; i < canvasTransform->GetChildrenCount(); ++i)
            if (std::string(canvasTransform->GetChild(i).GetGameObject().GetName()) == "SettingsButton")
                TransformOf(static_cast<GameObject*>(NativeOf(opener->gameObject())))->SetSiblingIndex(i + 1, false);
        carousel->content = Wrap<OrvixEngine::Transform>(TransformOf(strip));
        carousel->centreSlot = Wrap<OrvixEngine::Transform>(TransformOf(centre));
        carousel->itemPrefab = Wrap<OrvixEngine::GameObject>(card);
        carousel->spacing = kCarouselSpacing;
        carousel->playButton = ComponentOf(static_cast<GameObject*>(NativeOf(play->gameObject())));
        carousel->lockedPanel = ComponentOf(locked);
        carousel->slideFrom = static_cast<int32_t>(Game::PopupSlide::FromAbove);
        carousel->panel = Wrap<OrvixEngine::Transform>(TransformOf(panel));
        locked->SetActive(false);
        host->SetActive(false);
        return true;
    }
}

bool AddUnlockContent(const MenuContentTools& tools, GameObject& canvas, Game::GameController& controller)
{
    MenuBuilder b{ tools };
    Game::CharacterUnlockScreen* unlock = tools.ok ? MakeUnlockScreen(b, canvas) : nullptr;
    const bool carousel = unlock != nullptr && MakeCarousel(b, canvas, static_cast<GameObject*>(NativeOf(unlock->cardPrefab)));
    Game::FriendsScreen* friends = tools.ok ? MakeFriendsBoard(b, canvas) : nullptr;
    Game::TuningPanel* tuning = tools.ok ? MakeTuningPanel(b, canvas, controller.player) : nullptr;
    if (!tools.ok || unlock == nullptr || !carousel || friends == nullptr || tuning == nullptr)
    {
        tools.ok = false;
        ErrorString("The play scene's unlock screen, carousel, friends board or tuning panel cannot be made");
        return false;
    }
    controller.unlockScreen = Wrap<OrvixEngine::GameObject>(NativeOf(unlock->gameObject()));
    controller.sidePanel = Wrap<OrvixEngine::GameObject>(NativeOf(friends->gameObject()));
    return true;
}
