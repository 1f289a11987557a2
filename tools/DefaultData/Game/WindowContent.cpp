#include "tools/DefaultData/Game/WindowContent.h"

#include "Runtime/Core/GameObject/GameObject.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/TextureSettings.h"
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
#include "tools/DefaultData/Game/StringTableData.h"
#include "tools/DefaultData/UIScene.h"

bool AddStringTables(GameResources& resources)
{
    if (GetDefaultStringTables().size() != GetShippedLanguages().size())
        return false;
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
    // The sequence's sprites lead the prefab's assets.
    const ColorRGBA32 navy(20, 40, 110, 255), ice(200, 230, 255, 255), red(200, 40, 40, 255), gold(255, 200, 40, 255), grey(120, 120, 130, 255);
    OrvixEngine::Sprite* sideSprite = make.Sprite({ "OverlaySide", navy, navy });
    OrvixEngine::Sprite* centreStart = make.Sprite({ "OverlayCentreStart", ice, navy });
    OrvixEngine::Sprite* centreEnd = make.Sprite({ "OverlayCentreEnd", ice, red });
    OrvixEngine::Sprite* badgeStart = make.Sprite({ "OverlayBadgeStart", grey, ice });
    OrvixEngine::Sprite* badgeEnd = make.Sprite({ "OverlayBadgeEnd", gold, red });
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
