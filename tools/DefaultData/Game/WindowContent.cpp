#include "tools/DefaultData/Game/WindowContent.h"

#include "Runtime/Core/GameObject/GameObject.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/TextureSettings.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/Material.h"
#include "tools/DataWriter/LightmapBaker.h"
#include "Scripts/Game/Menus/PopupPanel.h"
#include "Scripts/Game/Menus/Shaker.h"
#include "Scripts/Game/Menus/WindowTexts.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/Game/CharacterContent.h"
#include "tools/DefaultData/Game/GameResources.h"
#include "tools/DefaultData/UIScene.h"

const std::vector<StringTable>& GetDefaultStringTables()
{
    // The keys: the line table's lines, the settings' templates and their two words, the offers' texts,
    // the run's and the duel's words, the characters' variants and kinds, the unlock and friends screens.
    static const std::vector<StringTable> s_Tables = {
        { "English", R"({
  "Keep your head up on the ice.": "Keep your head up on the ice.",
  "Swipe early, swipe often.": "Swipe early, swipe often.",
  "The goalie guards one corner less than you think.": "The goalie guards one corner less than you think.",
  "Coins add up faster than you skate.": "Coins add up faster than you skate.",
  "A brake at the right time beats a fall.": "A brake at the right time beats a fall.",
  "menu.sound": "Sound: {0}",
  "menu.on": "On",
  "menu.off": "Off",
  "menu.steering": "Swipe not mirrored: {0}",
  "offers.gift_wait": "Next gift in minutes: ",
  "offers.free_gift": "Free gift!",
  "offers.unlock": "New skater",
  "offers.continue": "Watch and go on",
  "offers.video_coins": "Watch for coins",
  "offers.rate": "Rate the game",
  "offers.unlock_now": "Unlock a skater now",
  "offers.coins_needed": "coins needed",
  "offers.coins_needed_for": "for a new skater",
  "DuelFightWord": "FIGHT",
  "SwipeStartWord": "SHOOT",
  "SwipeInstruction": "Swipe toward the goal to shoot",
  "VariantRookie": "Rookie",
  "VariantPro": "Pro",
  "VariantStar": "Star",
  "KindSteady": "steady",
  "KindSprinter": "sprinter",
  "KindTough": "tough",
  "KindBooster": "booster",
  "KindDodger": "dodger",
  "KindCollector": "collector",
  "KindHoarder": "hoarder",
  "KindBrawler": "brawler",
  "KindSniper": "sniper",
  "KindLucky": "lucky",
  "KindGoalie": "goalie",
  "run_level_signal": "New ice ahead!",
  "run_reward_granted": "Reward granted",
  "run_hint_message": "Follow the hint",
  "run_reward_seconds": "Bonus seconds: ",
  "run_shot_missed": "Missed!",
  "run_shot_counter": "Goal!",
  "run_shot_counter_custom": "Goal in style!",
  "run_duel_counter": "Duel won!",
  "hint_encounter": "Swipe to shoot past the goalie",
  "hint_tour": "Steer with the buttons or tilt",
  "hint_step": "Press both buttons to evade",
  "popup_first_run": "Welcome bonus",
  "UnlockPrice": "Price: ",
  "UnlockOwned": "This skater is yours",
  "FriendsLoginWait": "Signing in...",
  "FriendsLoginSuccess": "Signed in",
  "FriendsLoginFailure": "Could not sign in",
  "FriendsLoginInvite": "Sign in to see your friends"
})" },
        { "German", R"({
  "Keep your head up on the ice.": "Kopf hoch auf dem Eis.",
  "Swipe early, swipe often.": "Früh wischen, oft wischen.",
  "The goalie guards one corner less than you think.": "Der Torwart deckt eine Ecke weniger, als du denkst.",
  "Coins add up faster than you skate.": "Münzen sammeln sich schneller, als du läufst.",
  "A brake at the right time beats a fall.": "Rechtzeitig bremsen ist besser als fallen.",
  "menu.sound": "Ton: {0}",
  "menu.on": "An",
  "menu.off": "Aus",
  "menu.steering": "Wischen nicht gespiegelt: {0}",
  "offers.gift_wait": "Nächstes Geschenk in Minuten: ",
  "offers.free_gift": "Gratis-Geschenk!",
  "offers.unlock": "Neuer Läufer",
  "offers.continue": "Ansehen und weiter",
  "offers.video_coins": "Ansehen für Münzen",
  "offers.rate": "Spiel bewerten",
  "offers.unlock_now": "Jetzt einen Läufer freischalten",
  "offers.coins_needed": "Münzen fehlen",
  "offers.coins_needed_for": "für einen neuen Läufer",
  "DuelFightWord": "KAMPF",
  "SwipeStartWord": "SCHIESS",
  "SwipeInstruction": "Zum Tor wischen, um zu schießen",
  "VariantRookie": "Neuling",
  "VariantPro": "Profi",
  "VariantStar": "Star",
  "KindSteady": "standfest",
  "KindSprinter": "Sprinter",
  "KindTough": "zäh",
  "KindBooster": "Antreiber",
  "KindDodger": "Ausweicher",
  "KindCollector": "Sammler",
  "KindHoarder": "Hamsterer",
  "KindBrawler": "Raufbold",
  "KindSniper": "Scharfschütze",
  "KindLucky": "Glückspilz",
  "KindGoalie": "Torwart",
  "run_level_signal": "Neues Eis voraus!",
  "run_reward_granted": "Belohnung erhalten",
  "run_hint_message": "Folge dem Hinweis",
  "run_reward_seconds": "Bonussekunden: ",
  "run_shot_missed": "Daneben!",
  "run_shot_counter": "Tor!",
  "run_shot_counter_custom": "Tor mit Stil!",
  "run_duel_counter": "Duell gewonnen!",
  "hint_encounter": "Wische, um am Torwart vorbei zu schießen",
  "hint_tour": "Mit den Tasten lenken oder neigen",
  "hint_step": "Beide Tasten: ausweichen",
  "popup_first_run": "Willkommensbonus",
  "UnlockPrice": "Preis: ",
  "UnlockOwned": "Dieser Läufer gehört dir",
  "FriendsLoginWait": "Anmeldung läuft...",
  "FriendsLoginSuccess": "Angemeldet",
  "FriendsLoginFailure": "Anmeldung fehlgeschlagen",
  "FriendsLoginInvite": "Melde dich an, um deine Freunde zu sehen"
})" },
    };
    return s_Tables;
}

bool AddStringTables(GameResources& resources)
{
    for (const StringTable& table : GetDefaultStringTables())
    {
        const std::string pattern = WindowTexts::kStringTablePattern;
        const std::string path = pattern.substr(0, pattern.find("{0}")) + table.language;
        if (!AddGameTable(resources, path.c_str(), table.json))
            return false;
    }
    return true;
}

namespace
{
    // Above every scene's canvas.
    constexpr int16_t kOverlaySortingOrder = 1000;
    constexpr int32_t kSpritePixels = 16;
    constexpr int32_t kMessageFontSize = 40;

    // A sprite's picture: a fill, and a disc of its own colour when the ring's colour differs, so
    // that a start and an end sprite of one piece read apart.
    struct SpritePicture
    {
        const char* name;
        ColorRGBA32 fill;
        ColorRGBA32 disc;
    };

    struct OverlayMaker
    {
        std::vector<Object*> assets;
        bool ok = true;

        GameObject* Rect(const char* name, GameObject* parent, const Vector2f& size, bool stretch = false)
        {
            UIRectSettings settings;
            settings.sizeDelta = stretch ? Vector2f(0.0f, 0.0f) : size;
            if (stretch)
            {
                settings.anchorMin = Vector2f(0.0f, 0.0f);
                settings.anchorMax = Vector2f(1.0f, 1.0f);
            }
            GameObject* object = ok ? MakeUIRect(name, settings, parent) : nullptr;
            ok = object != nullptr;
            return object;
        }

        template<class T>
        T* Behaviour(GameObject* host)
        {
            if (!ok)
                return nullptr;
            if (Tarmic::ClassIsSubclassOf(T::Class(), OrvixEngine::UI::Graphic::Class()))
                ok = AddUICanvasRenderer(*host) != nullptr;
            T* behaviour = ok ? static_cast<T*>(AddScriptBehaviour(assets, *host, T::Class())) : nullptr;
            ok = behaviour != nullptr;
            return behaviour;
        }

        // A piece with its image, showing the sprite when one is given.
        GameObject* Piece(const char* name, GameObject* parent, const Vector2f& size, OrvixEngine::Sprite* sprite = nullptr)
        {
            GameObject* piece = Rect(name, parent, size);
            OrvixEngine::UI::Image* image = Behaviour<OrvixEngine::UI::Image>(piece);
            if (image != nullptr)
            {
                image->m_Sprite = sprite;
                // Clear until the sequence shows them: left white, the pieces would cover the
                // scene under the overlay for the whole run.
                image->m_Color = OrvixEngine::Color::Make(1.0f, 1.0f, 1.0f, 0.0f);
            }
            return ok ? piece : nullptr;
        }

        // The picture as a small sprite; its texture and itself go with the prefab's assets.
        OrvixEngine::Sprite* Sprite(const SpritePicture& picture)
        {
            OrvixEngine::Sprite* sprite = ok ? MakeDiscSprite(assets, picture.name, picture.fill, picture.disc) : nullptr;
            ok = sprite != nullptr;
            return sprite;
        }
    };
}

OrvixEngine::Sprite* MakeDiscSprite(std::vector<Object*>& assets, const char* name, const ColorRGBA32& fill, const ColorRGBA32& disc)
{
    std::vector<ColorRGBA32> texels(size_t(kSpritePixels * kSpritePixels));
    const float centre = kSpritePixels * 0.5f, radius = kSpritePixels * 0.35f;
    for (int32_t y = 0; y < kSpritePixels; ++y)
        for (int32_t x = 0; x < kSpritePixels; ++x)
        {
            const float dx = x + 0.5f - centre, dy = y + 0.5f - centre;
            texels[size_t(y * kSpritePixels + x)] = dx * dx + dy * dy <= radius * radius ? disc : fill;
        }
    return MakeTexelSprite(assets, name, texels, kSpritePixels);
}

OrvixEngine::Sprite* MakeTexelSprite(std::vector<Object*>& assets, const char* name, const std::vector<ColorRGBA32>& texels, int32_t side, float border)
{
    Texture2D* texture = texels.size() == size_t(side) * size_t(side) ? MakeLightmapTexture(texels, side, side, name) : nullptr;
    if (texture == nullptr)
    {
        ErrorString(std::string("The sprite ") + name + " cannot be made: no texture");
        return nullptr;
    }
    assets.push_back(texture);
    texture->SetUsageMode(0);
    texture->SetWrapMode(kTexWrapClamp);
    std::string error;
    ::Sprite* sprite = CreateSprite(texture, Rectf(0.0f, 0.0f, float(side), float(side)), Vector2f(0.5f, 0.5f),
        float(side), 0, 0, Vector4f(border, border, border, border), &error);
    if (sprite == nullptr)
    {
        ErrorString(std::string("The sprite ") + name + " cannot be made: " + error);
        return nullptr;
    }
    sprite->SetName(name);
    assets.push_back(sprite);
    return Wrap<OrvixEngine::Sprite>(sprite);
}

bool AddOverlayPrefab(GameResources& resources)
{
    OverlayMaker make;
    UICanvasSettings canvas;
    canvas.sortingOrder = kOverlaySortingOrder;
    GameObject* root = MakeUICanvas("PopupPanel", canvas);
    make.ok = root != nullptr;
    Game::PopupPanel* panel = make.Behaviour<Game::PopupPanel>(root);
    GameObject* fade = make.Rect("Fade", root, Vector2f(0.0f, 0.0f), true);
    OrvixEngine::UI::Image* overlay = make.Behaviour<OrvixEngine::UI::Image>(fade);
    GameObject* message = make.Rect("Message", root, Vector2f(600.0f, 80.0f));
    OrvixEngine::UI::Text* text = make.Behaviour<OrvixEngine::UI::Text>(message);
    const ColorRGBA32 navy(20, 40, 110, 255), ice(200, 230, 255, 255), red(200, 40, 40, 255), gold(255, 200, 40, 255), grey(120, 120, 130, 255);
    OrvixEngine::Sprite* sideSprite = make.Sprite({ "OverlaySide", navy, navy });
    OrvixEngine::Sprite* centreStart = make.Sprite({ "OverlayCentreStart", ice, navy });
    OrvixEngine::Sprite* centreEnd = make.Sprite({ "OverlayCentreEnd", ice, red });
    OrvixEngine::Sprite* badgeStart = make.Sprite({ "OverlayBadgeStart", grey, ice });
    OrvixEngine::Sprite* badgeEnd = make.Sprite({ "OverlayBadgeEnd", gold, red });
    GameObject* badge = make.Piece("TitleBadge", root, Vector2f(320.0f, 120.0f));
    GameObject* ribbon = make.Piece("Ribbon", root, Vector2f(480.0f, 60.0f));
    Game::Shaker* shaker = make.Behaviour<Game::Shaker>(ribbon);
    GameObject* left = make.Piece("LeftPiece", root, Vector2f(160.0f, 200.0f), sideSprite);
    GameObject* right = make.Piece("RightPiece", root, Vector2f(160.0f, 200.0f), sideSprite);
    GameObject* centre = make.Piece("CentrePiece", root, Vector2f(200.0f, 200.0f), centreStart);
    GameObject* badgePiece = make.Piece("BadgePiece", root, Vector2f(120.0f, 120.0f), badgeStart);
    OrvixEngine::Font* font = resources.font != nullptr ? Wrap<OrvixEngine::Font>(resources.font) : nullptr;
    if (!make.ok || panel == nullptr || overlay == nullptr || text == nullptr || text->m_FontSettings == nullptr || shaker == nullptr || font == nullptr)
    {
        if (root != nullptr)
            CollectHierarchy(*root, resources.objects);
        resources.objects.insert(resources.objects.end(), make.assets.begin(), make.assets.end());
        ErrorString("The overlay prefab cannot be made");
        return false;
    }
    panel->overlay = overlay;
    panel->messageText = text;
    // The builder runs no engine calls: the fields take the script objects of the native parts.
    panel->popPart1 = Wrap<OrvixEngine::Component>(TransformOf(badge));
    panel->popPart2 = Wrap<OrvixEngine::GameObject>(ribbon);
    panel->leftPiece = Wrap<OrvixEngine::GameObject>(left);
    panel->rightPiece = Wrap<OrvixEngine::GameObject>(right);
    panel->centrePiece = Wrap<OrvixEngine::GameObject>(centre);
    panel->badgePiece = Wrap<OrvixEngine::GameObject>(badgePiece);
    panel->centreSpriteStart = centreStart;
    panel->centreSpriteEnd = centreEnd;
    panel->badgeSpriteStart = badgeStart;
    panel->badgeSpriteEnd = badgeEnd;
    // The writer maps the font to the built-in one, as it does for the text meshes.
    text->m_FontSettings->m_Font = font;
    text->m_FontSettings->m_FontSize = kMessageFontSize;
    overlay->m_Color = OrvixEngine::Color::Make(0.0f, 0.0f, 0.0f, 0.0f);
    shaker->magnitude = 6.0f;
    shaker->duration = 0.6f;
    AddGamePrefab(resources, WindowTexts::kPopupPanelPath, root, make.assets);
    return true;
}
