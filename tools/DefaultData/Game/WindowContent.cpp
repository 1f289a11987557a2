#include "tools/DefaultData/Game/WindowContent.h"

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/TextureSettings.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/DataWriter/LightmapBaker.h"
#include "Scripts/Game/Menus/WindowTexts.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/Game/CharacterContent.h"
#include "tools/DefaultData/Game/GameResources.h"
#include "tools/DefaultData/Game/MenuContent.h"
#include "tools/DefaultData/Game/StringTableData.h"
#include "tools/DefaultData/Game/UiTreeData.h"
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
    constexpr int32_t kSpritePixels = 16;

    // A sprite's picture: a fill, and a disc of its own colour when the ring's colour differs, so
    // that a start and an end sprite of one piece read apart.
    struct SpritePicture
    {
        const char* outside;
        const char* name;
        ColorRGBA32 fill;
        ColorRGBA32 disc;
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

std::string GetOverlayDataPath()
{
    return GetGameDataPath("Overlay.json");
}

const std::map<std::string, TarmicClass*>& GetOverlayOutsideClasses()
{
    static const std::map<std::string, TarmicClass*> s_Classes = { { "side", OrvixEngine::Sprite::Class() }, { "centreStart", OrvixEngine::Sprite::Class() },
        { "centreEnd", OrvixEngine::Sprite::Class() }, { "badgeStart", OrvixEngine::Sprite::Class() }, { "badgeEnd", OrvixEngine::Sprite::Class() } };
    return s_Classes;
}

bool AddOverlayPrefab(GameResources& resources)
{
    // The sequence's sprites are the tree's outside objects; they lead the prefab's assets.
    const ColorRGBA32 navy(20, 40, 110, 255), ice(200, 230, 255, 255), red(200, 40, 40, 255), gold(255, 200, 40, 255), grey(120, 120, 130, 255);
    const SpritePicture pictures[] = { { "side", "OverlaySide", navy, navy }, { "centreStart", "OverlayCentreStart", ice, navy },
        { "centreEnd", "OverlayCentreEnd", ice, red }, { "badgeStart", "OverlayBadgeStart", grey, ice }, { "badgeEnd", "OverlayBadgeEnd", gold, red } };
    CharacterKit kit;
    std::map<std::string, TarmicObject*> outside;
    bool ok = resources.font != nullptr;
    for (const SpritePicture& picture : pictures)
    {
        OrvixEngine::Sprite* sprite = ok ? MakeDiscSprite(kit.assets, picture.name, picture.fill, picture.disc) : nullptr;
        ok = sprite != nullptr;
        outside[picture.outside] = sprite;
    }
    UiTreeDesc tree;
    UiTreeMade made;
    std::vector<GameObject*> roots;
    UIScriptAssets uiScripts;
    ok = ok && LoadUiTree(GetOverlayDataPath(), GetOverlayOutsideClasses(), tree) &&
        BuildSceneTree(tree, MenuContentTools{ kit, uiScripts, resources.font, ok }, roots, outside, &made);
    GameObject* root = ok && roots.size() == 1 ? roots[0] : nullptr;
    if (root == nullptr || root->GetName() != std::string("PopupPanel"))
    {
        for (GameObject* made : roots)
            CollectHierarchy(*made, resources.objects);
        resources.objects.insert(resources.objects.end(), kit.assets.begin(), kit.assets.end());
        ErrorString("The overlay prefab cannot be made: " + GetOverlayDataPath() + " must hold the one canvas PopupPanel");
        return false;
    }
    AddGamePrefab(resources, WindowTexts::kPopupPanelPath, root, kit.assets);
    return true;
}
