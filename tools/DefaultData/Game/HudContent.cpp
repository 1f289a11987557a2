#include "tools/DefaultData/Game/HudContent.h"

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicArray.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Menus/BubbleCaption.h"
#include "Scripts/Game/Menus/CoinRewards.h"
#include "Scripts/Game/Menus/HintBubble.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Menus/HudPanels.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/UI/Controls/Button.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tools/DefaultData/Game/GameScenes.h"
#include "tools/DefaultData/Game/MenuBuilder.h"
#include "tools/DefaultData/Game/WindowContent.h"
#include "tools/DefaultData/UIScene.h"

namespace
{
    using MenuKit::Filling;
    using MenuKit::kInk;
    using MenuKit::kShade;
    using MenuKit::kWarm;
    using MenuKit::kWhite;
    using MenuKit::MenuBuilder;
    using OrvixEngine::Color;

    const Color kHudPlate = Color::Make(0.93f, 0.96f, 1.0f, 0.75f);
    // Deep enough that the white word over it reads, as it does over the bar's dark back.
    const Color kShieldFill = Color::Make(0.1f, 0.4f, 0.75f, 1.0f);
    // The bar's back, dark enough over the brightest ice for the word where the fill has gone.
    const Color kShieldTrack = Color::Make(0.02f, 0.05f, 0.15f, 0.85f);
    const Color kPipDark = Color::Make(0.08f, 0.12f, 0.35f, 0.3f);
    // The bubble's frame: its texture's size and the borders a slice keeps unstretched. The frame
    // grows by its borders scaled by the content over the inner size, so the inner part is large.
    constexpr int32_t kFramePixels = 64;
    constexpr float kFrameBorder = 8.0f;
    constexpr float kFrameLine = 3.0f;
    // How far the shades above and below the bubble reach past its sides, so that they cover the
    // corners the side shades leave.
    constexpr float kShadeOverhang = 4096.0f;
    // From the canvas's top edge: the captions under the read-outs.
    constexpr float kCaptionY = -144.0f;
    const bool kDialogClosed = false;
    // From the canvas's top edge: the best distance's strip, above the offers panel, far enough
    // down that its glyphs keep clear of the edge on a small screen.
    constexpr float kRecordY = -20.0f;

    UIRectSettings HudAt(const Vector2f& anchor, const Vector2f& pivot, const Vector2f& position, const Vector2f& size)
    {
        UIRectSettings settings = MenuKit::At(position.x, position.y, size.x, size.y, anchor);
        settings.pivot = pivot;
        return settings;
    }

    UIRectSettings HudStretch(const Vector2f& sizeDelta)
    {
        UIRectSettings settings = Filling();
        settings.pivot = Vector2f(0.5f, 0.5f);
        settings.sizeDelta = sizeDelta;
        return settings;
    }

    OrvixEngine::Transform* ScriptTransform(GameObject* object) { return object != nullptr ? Wrap<OrvixEngine::Transform>(TransformOf(object)) : nullptr; }

    // How far the texel's centre lies outside the rectangle whose corners a circle of the radius
    // rounds off, inset by the radius from the texture's edges; 0 inside it.
    float OutsideRoundedRect(int32_t x, int32_t y, int32_t pixels, float radius)
    {
        const float cx = std::fmax(std::fmax(radius - (x + 0.5f), (x + 0.5f) - (pixels - radius)), 0.0f);
        const float cy = std::fmax(std::fmax(radius - (y + 0.5f), (y + 0.5f) - (pixels - radius)), 0.0f);
        return std::sqrt(cx * cx + cy * cy);
    }

    // The hollow rounded frame of the hint bubble: a white line around a clear middle, its corners
    // in the borders (shaded outside the line), so that a sliced image keeps them round at any size.
    OrvixEngine::Sprite* MakeFrameSprite(std::vector<Object*>& assets)
    {
        std::vector<ColorRGBA32> texels(size_t(kFramePixels * kFramePixels), ColorRGBA32(255, 255, 255, 0));
        const float radius = kFrameBorder;
        for (int32_t y = 0; y < kFramePixels; ++y)
            for (int32_t x = 0; x < kFramePixels; ++x)
            {
                const float outside = OutsideRoundedRect(x, y, kFramePixels, radius);
                // Beyond the rounded line the corners take the shades' colour, so that the margins
                // read as one dark area up to the line.
                if (outside > radius)
                    texels[size_t(y * kFramePixels + x)] = ColorRGBA32(uint8_t(kShade.r * 255.0f), uint8_t(kShade.g * 255.0f), uint8_t(kShade.b * 255.0f), uint8_t(kShade.a * 255.0f));
                else if (outside >= radius - kFrameLine)
                    texels[size_t(y * kFramePixels + x)] = ColorRGBA32(255, 255, 255, 255);
            }
        return MakeTexelSprite(assets, "HintBubbleFrame", texels, kFramePixels, kFrameBorder);
    }

    struct HudMaker
    {
        MenuBuilder b;
        GameObject& canvas;

        // A holder that stays put and, under it, the part its panel slides, resting at the hidden
        // position (the holder's point is the part's local origin).
        GameObject* Slider(const char* name, const UIRectSettings& holderPlace, const Vector2f& pivot, const Vector2f& size, const Vector2f& hidden)
        {
            GameObject* holder = b.MenuRect((std::string(name) + "Holder").c_str(), &canvas, holderPlace);
            return b.MenuRect(name, holder, HudAt(Vector2f(0.5f, 0.5f), pivot, hidden, size));
        }

        OrvixEngine::UI::Image* Picture(GameObject* host)
        {
            OrvixEngine::UI::Image* image = b.MenuGraphic<OrvixEngine::UI::Image>(host);
            if (image != nullptr)
                image->m_RaycastTarget = false;
            return image;
        }

        OrvixEngine::UI::Text* Caption(GameObject* parent, const char* name, const UIRectSettings& place, const char* text, int32_t size, const Color& colour,
            OrvixEngine::TextAnchor alignment = OrvixEngine::TextAnchor::MiddleCenter)
        {
            OrvixEngine::UI::Text* label = b.MenuLabel(parent, name, place, text, size, colour);
            if (label != nullptr)
            {
                label->m_FontSettings->m_Alignment = alignment;
                label->m_RaycastTarget = false;
            }
            return label;
        }

        // The shield bar: a dark track, the fill the shield has left, its word over both.
        Game::TitlePanel* ShieldBar(Game::PlayerController& player)
        {
            GameObject* bar = Slider("ShieldBar", HudAt(Vector2f(0.5f, 1.0f), Vector2f(0.5f, 0.5f), Vector2f(0.0f, kShieldBarY), Vector2f(0.0f, 0.0f)),
                Vector2f(0.5f, 0.5f), Vector2f(kShieldBarWidth, kShieldBarHeight), Vector2f(0.0f, Game::TitlePanel::kHiddenY));
            if (OrvixEngine::UI::Image* track = Picture(bar))
                track->m_Color = kShieldTrack;
            GameObject* fill = b.MenuRect("ShieldFill", bar, HudStretch(Vector2f(-4.0f, -4.0f)));
            OrvixEngine::UI::Image* fillImage = Picture(fill);
            Caption(bar, "ShieldWord", Filling(), "SHIELD", 14, kWhite);
            Game::TitlePanel* panel = b.MenuBehaviour<Game::TitlePanel>(bar);
            if (panel == nullptr || fillImage == nullptr)
                return nullptr;
            fillImage->m_Color = kShieldFill;
            fillImage->m_DrawMode = OrvixEngine::UI::ImageDrawMode::Filled;
            fillImage->m_FillMethod = OrvixEngine::UI::ImageFillMethod::FillHorizontal;
            fillImage->m_FillAmount = 1.0f;
            panel->panel = ScriptTransform(bar);
            panel->player = &player;
            panel->fillImage = fillImage;
            return panel;
        }

        // A caption on a plate under a read-out; the panel slides the plate.
        template<class T>
        T* ReadoutCaption(const char* name, const Vector2f& anchor, const Vector2f& position, float width, const char* text, float hiddenX)
        {
            GameObject* plate = Slider(name, HudAt(anchor, Vector2f(0.5f, 0.5f), position, Vector2f(0.0f, 0.0f)), Vector2f(0.5f, 0.5f), Vector2f(width, 20.0f),
                Vector2f(hiddenX, 0.0f));
            if (OrvixEngine::UI::Image* image = Picture(plate))
                image->m_Color = kHudPlate;
            Caption(plate, (std::string(name) + "Text").c_str(), Filling(), text, 14, kInk);
            T* panel = b.MenuBehaviour<T>(plate);
            if (panel != nullptr)
                panel->panel = ScriptTransform(plate);
            return panel;
        }

        // The speed gauge: the pips in a row on a plate, the speed band's coin factor beside them.
        Game::ButtonPanel* Gauge(Game::PlayerController& player)
        {
            const int32_t bands = player.coinSpeedThresholds != nullptr ? static_cast<int32_t>(player.coinSpeedThresholds->m_Length) : 0;
            if (bands < 1)
            {
                ErrorString("The speed gauge cannot be made: the skater has no speed bands");
                b.tools.ok = false;
                return nullptr;
            }
            constexpr float pip = 10.0f, gap = 4.0f;
            const float row = kGaugePipCount * pip + (kGaugePipCount - 1) * gap;
            const float width = row + 70.0f;
            // Beside the skater, not over it.
            GameObject* gauge = Slider("SpeedGauge", HudAt(Vector2f(1.0f, kControlHeightShare), Vector2f(0.5f, 0.5f), Vector2f(-kGaugeRight - width / 2.0f, kGaugeRise), Vector2f(0.0f, 0.0f)),
                Vector2f(0.5f, 0.5f), Vector2f(width, 22.0f), Vector2f(0.0f, Game::ButtonPanel::kHiddenY));
            if (OrvixEngine::UI::Image* plate = Picture(gauge))
                plate->m_Color = kHudPlate;
            Game::ButtonPanel* panel = b.MenuBehaviour<Game::ButtonPanel>(gauge);
            if (panel == nullptr)
                return nullptr;
            panel->player = &player;
            panel->pips = Tarmic::Array<OrvixEngine::GameObject*>::New(kGaugePipCount);
            panel->markers = Tarmic::Array<OrvixEngine::GameObject*>::New(static_cast<uint32_t>(bands));
            const float left = -width / 2.0f + 8.0f + pip / 2.0f;
            for (int32_t i = 0; i < kGaugePipCount; ++i)
            {
                // The unlit pip stays as a dark slot under the lit one.
                const Vector2f at(left + static_cast<float>(i) * (pip + gap), 0.0f);
                if (OrvixEngine::UI::Image* slot = Picture(b.MenuRect("PipSlot", gauge, HudAt(Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f), at, Vector2f(pip, pip)))))
                    slot->m_Color = kPipDark;
                GameObject* lit = b.MenuRect("Pip", gauge, HudAt(Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f), at, Vector2f(pip, pip)));
                if (OrvixEngine::UI::Image* image = Picture(lit))
                    image->m_Color = kWarm;
                panel->pips->Data()[i] = lit != nullptr ? Wrap<OrvixEngine::GameObject>(lit) : nullptr;
            }
            // Below the first band a pickup is worth one coin, in band b it is worth b + 1.
            const UIRectSettings factor = HudAt(Vector2f(1.0f, 0.5f), Vector2f(1.0f, 0.5f), Vector2f(-6.0f, 0.0f), Vector2f(44.0f, 22.0f));
            for (int32_t i = 0; i <= bands; ++i)
            {
                const std::string text = "x" + std::to_string(i + 1);
                OrvixEngine::UI::Text* label = Caption(gauge, i == 0 ? "FirstMarker" : "Marker", factor, text.c_str(), 16, kInk, OrvixEngine::TextAnchor::MiddleRight);
                if (label == nullptr)
                    return nullptr;
                OrvixEngine::GameObject* marker = label->gameObject();
                if (i == 0)
                    panel->firstMarker = marker;
                else
                    panel->markers->Data()[i - 1] = marker;
            }
            return b.tools.ok ? panel : nullptr;
        }

        // The friend the run heads for, on the left under the distance's height: picture, name and score on a
        // plate that slides out to the left.
        Game::ProfilePanel* Profile()
        {
            GameObject* holder = b.MenuRect("ProfileHolder", &canvas, HudAt(Vector2f(0.0f, 1.0f), Vector2f(0.0f, 1.0f), Vector2f(kProfileX, kProfileY), Vector2f(0.0f, 0.0f)));
            const Vector2f hidden(-(kProfileX + kProfileWidth + 20.0f), 0.0f);
            GameObject* host = b.MenuRect("ProfilePanel", holder, HudAt(Vector2f(0.5f, 0.5f), Vector2f(0.0f, 1.0f), hidden, Vector2f(kProfileWidth, kProfileHeight)));
            if (OrvixEngine::UI::Image* plate = Picture(host))
                plate->m_Color = kHudPlate;
            Game::ProfilePanel* panel = b.MenuBehaviour<Game::ProfilePanel>(host);
            GameObject* picture = b.MenuRect("ProfilePicture", host, HudAt(Vector2f(0.0f, 0.5f), Vector2f(0.0f, 0.5f), Vector2f(4.0f, 0.0f), Vector2f(36.0f, 36.0f)));
            OrvixEngine::UI::Image* image = Picture(picture);
            const float textLeft = 48.0f;
            UIRectSettings name = HudStretch(Vector2f(-textLeft - 6.0f, 0.0f));
            name.anchorMin = Vector2f(0.0f, 0.5f);
            name.anchoredPosition = Vector2f(textLeft / 2.0f, 0.0f);
            UIRectSettings score = name;
            score.anchorMin = Vector2f(0.0f, 0.0f);
            score.anchorMax = Vector2f(1.0f, 0.5f);
            OrvixEngine::UI::Text* nameText = Caption(host, "ProfileName", name, "", 15, kInk, OrvixEngine::TextAnchor::MiddleLeft);
            OrvixEngine::UI::Text* scoreText = Caption(host, "ProfileScore", score, "", 15, kInk, OrvixEngine::TextAnchor::MiddleLeft);
            if (panel == nullptr || image == nullptr || nameText == nullptr || scoreText == nullptr)
                return nullptr;
            // Light, so that a portrait keeps its colours and a friend without one shows an empty frame.
            image->m_Color = Color::Make(0.85f, 0.9f, 1.0f, 1.0f);
            image->m_PreserveAspect = true;
            panel->nameText = nameText;
            panel->scoreText = scoreText;
            panel->picture = image;
            panel->shownX = 0.0f;
            panel->shownY = 0.0f;
            panel->hiddenX = hidden.x;
            panel->hiddenY = hidden.y;
            return panel;
        }

        // The flying coins' panel over the whole canvas: its coin rests at no size, which is where
        // every coin made of it starts its pop.
        Game::FloatingRewardPanel* CoinFlights(GameObject& coinCounter)
        {
            GameObject* host = b.MenuRect("RewardPanel", &canvas, HudStretch(Vector2f(0.0f, 0.0f)));
            Game::FloatingRewardPanel* panel = b.MenuBehaviour<Game::FloatingRewardPanel>(host);
            GameObject* coin = b.MenuRect("RewardCoin", host, HudAt(Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f), Vector2f(0.0f, 0.0f), Vector2f(26.0f, 26.0f)));
            OrvixEngine::UI::Image* image = Picture(coin);
            OrvixEngine::Sprite* sprite = b.tools.ok ? MakeDiscSprite(b.tools.kit.assets, "RewardCoin", ColorRGBA32(230, 150, 20, 255), ColorRGBA32(255, 215, 60, 255)) : nullptr;
            if (panel == nullptr || image == nullptr || sprite == nullptr)
            {
                b.tools.ok = false;
                return nullptr;
            }
            image->m_Sprite = sprite;
            TransformOf(coin)->SetLocalScale(Vector3f(0.0f, 0.0f, 0.0f));
            panel->canvas = Wrap<OrvixEngine::Canvas>(canvas.QueryComponent<UI::Canvas>());
            // Show and hide move an empty part of their own: the coins in flight, children of the
            // panel, stay where they were placed while the HUD slides in or out.
            panel->panel = ScriptTransform(b.MenuRect("RewardSlide", host, HudStretch(Vector2f(0.0f, 0.0f))));
            panel->coinTarget = Wrap<OrvixEngine::GameObject>(&coinCounter);
            panel->coinPrefab = Wrap<OrvixEngine::GameObject>(coin);
            return panel;
        }

        // One margin of the bubble, darkened; those above and below reach past its sides.
        void Shade(GameObject* bubble, const char* name, Game::ShadeVertical vertical, Game::ShadeHorizontal horizontal)
        {
            GameObject* host = b.MenuRect(name, bubble, HudAt(Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f)));
            Game::HintShadePanel* shade = b.MenuBehaviour<Game::HintShadePanel>(host);
            const bool across = horizontal == Game::ShadeHorizontal::Stretch;
            GameObject* dark = b.MenuRect((std::string(name) + "Image").c_str(), host, HudStretch(Vector2f(across ? kShadeOverhang : 0.0f, 0.0f)));
            OrvixEngine::UI::Image* image = Picture(dark);
            if (shade == nullptr || image == nullptr)
                return;
            shade->verticalMode = static_cast<int32_t>(vertical);
            shade->horizontalMode = static_cast<int32_t>(horizontal);
            image->m_Color = kShade;
        }

        // The bubble over the whole canvas, clear until a hint shows it: the sliced frame, the
        // caption that goes above or below it, and the four shades around it.
        Game::HintBubble* Bubble()
        {
            GameObject* host = b.MenuRect("HintBubble", &canvas, HudStretch(Vector2f(0.0f, 0.0f)));
            OrvixEngine::UI::Image* frame = Picture(host);
            Game::HintBubble* bubble = b.MenuBehaviour<Game::HintBubble>(host);
            OrvixEngine::Sprite* sprite = b.tools.ok ? MakeFrameSprite(b.tools.kit.assets) : nullptr;
            const bool grouped = b.tools.ok && AddUICanvasGroup(*host, 0.0f) != nullptr;
            if (frame == nullptr || bubble == nullptr || sprite == nullptr || !grouped)
            {
                b.tools.ok = false;
                return nullptr;
            }
            frame->m_Sprite = sprite;
            frame->m_DrawMode = OrvixEngine::UI::ImageDrawMode::Sliced;
            frame->m_Color = kWhite;
            Shade(host, "ShadeAbove", Game::ShadeVertical::Above, Game::ShadeHorizontal::Stretch);
            Shade(host, "ShadeBelow", Game::ShadeVertical::Below, Game::ShadeHorizontal::Stretch);
            Shade(host, "ShadeLeft", Game::ShadeVertical::Stretch, Game::ShadeHorizontal::Left);
            Shade(host, "ShadeRight", Game::ShadeVertical::Stretch, Game::ShadeHorizontal::Right);
            // The caption remembers its distance from the frame's edge when it wakes. It comes after
            // the shades, which would otherwise dim it with what it stands over. It is as wide as the
            // frame and one line high, clear of the top row's buttons.
            UIRectSettings place = HudStretch(Vector2f(0.0f, 30.0f));
            place.anchorMin = Vector2f(0.0f, 1.0f);
            place.pivot = Vector2f(0.5f, 0.0f);
            place.anchoredPosition = Vector2f(0.0f, 6.0f);
            OrvixEngine::UI::Text* text = Caption(host, "BubbleCaption", place, "", 22, kWhite);
            Game::BubbleCaption* caption = b.MenuBehaviour<Game::BubbleCaption>(text != nullptr ? static_cast<GameObject*>(MenuKit::NativeOf(text->gameObject())) : nullptr);
            if (caption == nullptr || !b.tools.ok)
                return nullptr;
            bubble->caption = caption;
            // Above only with the read-outs and their captions (the top 160 units) clear of it.
            bubble->captionMargin = 160.0f;
            return bubble;
        }

        // The best distance's link, shown with the end of a run's offers: a strip at the top, over
        // the offers panel, its plate sliding in to its holder's point.
        Game::PanelLink* RecordLink()
        {
            GameObject* host = b.MenuRect("RecordPanel", &canvas, HudAt(Vector2f(0.5f, 1.0f), Vector2f(0.5f, 0.5f), Vector2f(0.0f, kRecordY), Vector2f(0.0f, 0.0f)));
            Game::PanelLink* link = b.MenuBehaviour<Game::PanelLink>(host);
            GameObject* plate = b.MenuRect("RecordPlate", host, HudAt(Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f), Vector2f(0.0f, 0.0f), Vector2f(170.0f, 24.0f)));
            if (OrvixEngine::UI::Image* image = Picture(plate))
                image->m_Color = kHudPlate;
            UIRectSettings left = Filling();
            left.anchorMax = Vector2f(0.45f, 1.0f);
            UIRectSettings right = Filling();
            right.anchorMin = Vector2f(0.5f, 0.0f);
            Caption(plate, "RecordWord", left, "BEST", 16, kInk, OrvixEngine::TextAnchor::MiddleRight);
            OrvixEngine::UI::Text* number = Caption(plate, "RecordNumber", right, "", 18, kInk, OrvixEngine::TextAnchor::MiddleLeft);
            if (link == nullptr || number == nullptr)
                return nullptr;
            link->panel = ScriptTransform(plate);
            link->numberText = number;
            link->slideFrom = static_cast<int32_t>(Game::PopupSlide::FromAbove);
            host->SetActive(false);
            return link;
        }

        // The confirmation dialog: its text, the confirm and the second button that closes it.
        Game::TogglePanel* Dialog()
        {
            GameObject* panel = nullptr;
            GameObject* host = b.MenuWindow("Dialog", &canvas, Vector2f(340.0f, 160.0f), panel);
            Game::TogglePanel* dialog = b.MenuBehaviour<Game::TogglePanel>(host);
            if (dialog == nullptr)
                return nullptr;
            OrvixEngine::UI::Text* label = b.MenuLabel(panel, "DialogText", MenuKit::At(0.0f, 26.0f, 320.0f, 80.0f), "", 22, kInk);
            b.MenuButton("DialogConfirm", panel, MenuKit::At(-80.0f, -46.0f, 140.0f, 40.0f), MenuKit::kButton, "OK", MenuKit::NativeOf(dialog), "Confirm");
            OrvixEngine::UI::Button* second = b.MenuButton("DialogSecond", panel, MenuKit::At(80.0f, -46.0f, 140.0f, 40.0f), MenuKit::kWarm, "CLOSE", host, "SetActive", &kDialogClosed);
            if (label == nullptr || second == nullptr || !b.tools.ok)
                return nullptr;
            dialog->label = label;
            dialog->secondButton = second->transform();
            host->SetActive(false);
            return dialog;
        }

        // The hint's pointer: a disc over the hint's text that bobs, so that the panel keeps the
        // place a hint puts it at.
        void Pointer(Game::HintPanel* hint)
        {
            GameObject* panel = hint != nullptr ? static_cast<GameObject*>(MenuKit::NativeOf(hint->gameObject())) : nullptr;
            // The pointer bobs in local y from 0, which is its holder's point over the text.
            GameObject* holder = b.MenuRect("HintPointerHolder", panel, HudAt(Vector2f(0.5f, 1.0f), Vector2f(0.5f, 0.5f), Vector2f(0.0f, 14.0f), Vector2f(0.0f, 0.0f)));
            GameObject* pointer = b.MenuRect("HintPointer", holder, HudAt(Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f), Vector2f(0.0f, 0.0f), Vector2f(20.0f, 20.0f)));
            OrvixEngine::UI::Image* image = Picture(pointer);
            OrvixEngine::Sprite* sprite = b.tools.ok ? MakeDiscSprite(b.tools.kit.assets, "HintPointer", ColorRGBA32(255, 255, 255, 0), ColorRGBA32(245, 140, 30, 255)) : nullptr;
            if (image == nullptr || sprite == nullptr)
            {
                b.tools.ok = false;
                return;
            }
            image->m_Sprite = sprite;
            hint->pointer = ScriptTransform(pointer);
        }
    };
}

bool AddHudContent(const MenuContentTools& tools, GameObject& canvas, Game::GameController& controller, GameObject& coinCounter, Game::HintPanel* const (&hints)[2])
{
    Transform* canvasTransform = TransformOf(&canvas);
    const int32_t before = canvasTransform->GetChildrenCount();
    int32_t below = before;
    for (int32_t i = 0; i < before; ++i)
        if (canvasTransform->GetChild(i).GetGameObject().GetName() == std::string(kHudPanelsBelow))
            below = i;
    Game::PlayerController* player = controller.player;
    if (player == nullptr || below == before)
    {
        tools.ok = false;
        ErrorString("The play scene's HUD panels cannot be made: no player or no play button on the canvas");
        return false;
    }
    HudMaker make{ MenuBuilder{ tools }, canvas };
    Game::ProfilePanel* profile = make.Profile();
    Game::ResultsPanel* results = make.ReadoutCaption<Game::ResultsPanel>("DistanceCaption", Vector2f(0.5f, 1.0f), Vector2f(0.0f, kCaptionY), 90.0f, "METRES",
        Game::ResultsPanel::kHiddenX);
    Game::ScorePanel* score = make.ReadoutCaption<Game::ScorePanel>("CoinsCaption", Vector2f(1.0f, 1.0f), Vector2f(-160.0f, kCaptionY), 80.0f, "COINS", Game::ScorePanel::kHiddenX);
    Game::TitlePanel* shield = make.ShieldBar(*player);
    Game::ButtonPanel* gauge = make.Gauge(*player);
    Game::FloatingRewardPanel* coins = make.CoinFlights(coinCounter);
    Game::HintBubble* bubble = make.Bubble();
    Game::PanelLink* record = make.RecordLink();
    // The panels and the bubble go under the play button, in the order they were made.
    const int32_t made = tools.ok ? canvasTransform->GetChildrenCount() : before;
    for (int32_t i = before; i < made; ++i)
        canvasTransform->GetChild(i).SetSiblingIndex(below + (i - before), false);
    Game::TogglePanel* dialog = make.Dialog();
    for (Game::HintPanel* hint : hints)
        make.Pointer(hint);
    if (!tools.ok || profile == nullptr || results == nullptr || score == nullptr || shield == nullptr || gauge == nullptr || coins == nullptr || bubble == nullptr ||
        record == nullptr || dialog == nullptr)
    {
        tools.ok = false;
        ErrorString("The play scene's HUD panels cannot be made");
        return false;
    }
    controller.profilePanel = profile;
    controller.resultsPanel = results;
    controller.scorePanel = score;
    controller.titlePanel = shield;
    controller.buttonPanel = gauge;
    controller.rewardPanel = coins;
    controller.hintBubble = bubble;
    controller.togglePanel = dialog;
    controller.recordPanel = record;
    // The encounter hint frames the skater, its caption above.
    controller.hintBubbleRect = OrvixEngine::Rect::Make(0.0f, -60.0f, 200.0f, 170.0f);
    // The evade step's bubble frames the ice between the skater and the pucks ahead, its caption
    // above.
    controller.stepBubbleSize = OrvixEngine::Vector2{ 300.0f, 120.0f };
    return true;
}

bool MakeControlSprites(std::vector<Object*>& assets, ControlSprites& sprites)
{
    constexpr int32_t kPixels = 64;
    // The plate: a see-through fill inside a solid rounded rim, in white for the image's colour to
    // tint; its corners slice.
    constexpr float kPlateRadius = 16.0f;
    constexpr float kPlateRim = 3.0f;
    constexpr uint8_t kPlateFill = 110;
    std::vector<ColorRGBA32> plate(size_t(kPixels * kPixels), ColorRGBA32(255, 255, 255, 0));
    for (int32_t y = 0; y < kPixels; ++y)
        for (int32_t x = 0; x < kPixels; ++x)
        {
            const float inside = kPlateRadius - OutsideRoundedRect(x, y, kPixels, kPlateRadius);
            // The rim also runs along the straight edges, where the texel lies within it of the side.
            const float edge = std::fmin(std::fmin(x + 0.5f, kPixels - (x + 0.5f)), std::fmin(y + 0.5f, kPixels - (y + 0.5f)));
            if (inside >= 0.0f)
                plate[size_t(y * kPixels + x)] = ColorRGBA32(255, 255, 255, inside < kPlateRim || edge < kPlateRim ? 255 : kPlateFill);
        }
    sprites.plate = MakeTexelSprite(assets, "ControlPlate", plate, kPixels, kPlateRadius);
    // The arrows: a chevron of two thick strokes meeting at the side it points to, soft at its edge.
    constexpr float kStroke = 5.0f;
    for (int side = 0; side < 2; ++side)
    {
        const float tipX = side == 0 ? 20.0f : 44.0f;
        const float backX = side == 0 ? 42.0f : 22.0f;
        std::vector<ColorRGBA32> arrow(size_t(kPixels * kPixels), ColorRGBA32(255, 255, 255, 0));
        for (int32_t y = 0; y < kPixels; ++y)
            for (int32_t x = 0; x < kPixels; ++x)
            {
                float nearest = 1e9f;
                for (float endY : { 12.0f, 52.0f })
                {
                    // The distance of the texel's centre from the stroke from the tip to this end.
                    const float dx = backX - tipX, dy = endY - 32.0f;
                    const float px = x + 0.5f - tipX, py = y + 0.5f - 32.0f;
                    const float t = std::fmax(0.0f, std::fmin(1.0f, (px * dx + py * dy) / (dx * dx + dy * dy)));
                    nearest = std::fmin(nearest, std::hypot(px - t * dx, py - t * dy));
                }
                const float cover = std::fmax(0.0f, std::fmin(1.0f, kStroke - nearest));
                arrow[size_t(y * kPixels + x)] = ColorRGBA32(255, 255, 255, uint8_t(cover * 255.0f));
            }
        sprites.arrows[side] = MakeTexelSprite(assets, side == 0 ? "ControlArrowLeft" : "ControlArrowRight", arrow, kPixels);
    }
    return sprites.plate != nullptr && sprites.arrows[0] != nullptr && sprites.arrows[1] != nullptr;
}
