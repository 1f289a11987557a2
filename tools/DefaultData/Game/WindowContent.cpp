#include "tools/DefaultData/Game/WindowContent.h"

#include "Runtime/Core/GameObject/GameObject.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Runtime/Core/Logging/LogAssert.h"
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
    // The keys: the line table's lines, the menus' sound template and its two words.
    static const std::vector<StringTable> s_Tables = {
        { "English", R"({
  "Keep your head up on the ice.": "Keep your head up on the ice.",
  "Swipe early, swipe often.": "Swipe early, swipe often.",
  "The goalie guards one corner less than you think.": "The goalie guards one corner less than you think.",
  "Coins add up faster than you skate.": "Coins add up faster than you skate.",
  "A brake at the right time beats a fall.": "A brake at the right time beats a fall.",
  "menu.sound": "Sound: {0}",
  "menu.on": "On",
  "menu.off": "Off"
})" },
        { "German", R"({
  "Keep your head up on the ice.": "Kopf hoch auf dem Eis.",
  "Swipe early, swipe often.": "Früh wischen, oft wischen.",
  "The goalie guards one corner less than you think.": "Der Torwart deckt eine Ecke weniger, als du denkst.",
  "Coins add up faster than you skate.": "Münzen sammeln sich schneller, als du läufst.",
  "A brake at the right time beats a fall.": "Rechtzeitig bremsen ist besser als fallen.",
  "menu.sound": "Ton: {0}",
  "menu.on": "An",
  "menu.off": "Aus"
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

        // A piece with its image. The pieces have no sprites of their own: clear, so the sequence
        // that moves them leaves the scene under the overlay in view.
        GameObject* Piece(const char* name, GameObject* parent, const Vector2f& size)
        {
            GameObject* piece = Rect(name, parent, size);
            if (OrvixEngine::UI::Image* image = Behaviour<OrvixEngine::UI::Image>(piece))
                image->m_Color = OrvixEngine::Color::Make(1.0f, 1.0f, 1.0f, 0.0f);
            return ok ? piece : nullptr;
        }
    };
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
    GameObject* badge = make.Piece("TitleBadge", root, Vector2f(320.0f, 120.0f));
    GameObject* ribbon = make.Piece("Ribbon", root, Vector2f(480.0f, 60.0f));
    Game::Shaker* shaker = make.Behaviour<Game::Shaker>(ribbon);
    GameObject* left = make.Piece("LeftPiece", root, Vector2f(160.0f, 200.0f));
    GameObject* right = make.Piece("RightPiece", root, Vector2f(160.0f, 200.0f));
    GameObject* centre = make.Piece("CentrePiece", root, Vector2f(200.0f, 200.0f));
    GameObject* badgePiece = make.Piece("BadgePiece", root, Vector2f(120.0f, 120.0f));
    if (!make.ok || panel == nullptr || overlay == nullptr || text == nullptr || shaker == nullptr)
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
    overlay->m_Color = OrvixEngine::Color::Make(0.0f, 0.0f, 0.0f, 0.0f);
    shaker->magnitude = 6.0f;
    shaker->duration = 0.6f;
    AddGamePrefab(resources, WindowTexts::kPopupPanelPath, root, make.assets);
    return true;
}
