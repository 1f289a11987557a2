#include "tools/DefaultData/Game/HudContent.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicArray.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Menus/HudPanels.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "tools/DefaultData/Game/MenuBuilder.h"
#include "tools/DefaultData/Game/UiTreeData.h"
#include "tools/DefaultData/Game/WindowContent.h"
#include "tools/DefaultData/UIScene.h"

namespace
{
    using MenuKit::kShade;

    // The bubble's frame: its texture's size and the borders a slice keeps unstretched. The frame
    // grows by its borders scaled by the content over the inner size, so the inner part is large.
    constexpr int32_t kFramePixels = 64;
    constexpr float kFrameBorder = 8.0f;
    constexpr float kFrameLine = 3.0f;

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

    bool FailHud(const MenuContentTools& tools, const std::string& what)
    {
        tools.ok = false;
        ErrorString("The play scene's HUD panels cannot be made: " + what);
        return false;
    }
}

std::string GetHudPanelsDataPath()
{
    return GetGameDataPath("HudPanels.json");
}

std::string GetHintPointerDataPath()
{
    return GetGameDataPath("HintPointer.json");
}

bool AddHudContent(const MenuContentTools& tools, GameObject& canvas, Game::GameController& controller, GameObject& coinCounter, Game::HintPanel* const (&hints)[2])
{
    Game::PlayerController* player = controller.player;
    OrvixEngine::Canvas* canvasScript = Wrap<OrvixEngine::Canvas>(canvas.QueryComponent<UI::Canvas>());
    if (!tools.ok)
        return false;
    if (player == nullptr || canvasScript == nullptr || hints[0] == nullptr || hints[1] == nullptr)
        return FailHud(tools, "no player, no canvas or a hint panel missing");
    // The sprites and their textures go with the scene's other assets in this order: the flying
    // coin, the bubble's frame, then each hint's pointer.
    OrvixEngine::Sprite* rewardCoin = MakeDiscSprite(tools.kit.assets, "RewardCoin", ColorRGBA32(230, 150, 20, 255), ColorRGBA32(255, 215, 60, 255));
    OrvixEngine::Sprite* bubbleFrame = rewardCoin != nullptr ? MakeFrameSprite(tools.kit.assets) : nullptr;
    OrvixEngine::Sprite* pointers[2] = {};
    for (int i = 0; bubbleFrame != nullptr && i < 2; ++i)
        pointers[i] = MakeDiscSprite(tools.kit.assets, "HintPointer", ColorRGBA32(255, 255, 255, 0), ColorRGBA32(245, 140, 30, 255));
    if (pointers[0] == nullptr || pointers[1] == nullptr)
        return FailHud(tools, "a sprite cannot be made");
    // The panels and the bubble go under the play button, in the file's order; the confirmation
    // dialog over everything.
    UiTreeDesc tree;
    const std::map<std::string, TarmicClass*> classes = { { "controller", Game::GameController::Class() }, { "player", Game::PlayerController::Class() },
        { "canvas", OrvixEngine::Canvas::Class() }, { "coinCounter", OrvixEngine::GameObject::Class() }, { "rewardCoin", OrvixEngine::Sprite::Class() },
        { "bubbleFrame", OrvixEngine::Sprite::Class() } };
    if (!LoadUiTree(GetHudPanelsDataPath(), classes, tree))
        return FailHud(tools, GetHudPanelsDataPath() + " is wrong");
    // The message banner finds its place by the same button.
    for (const UiNodeDesc& node : tree.nodes)
        if (!node.before.empty() && node.before != kHudPanelsBelow)
            return FailHud(tools, GetHudPanelsDataPath() + ": " + node.path + " must stand before \"" + kHudPanelsBelow + "\", not \"" + node.before + "\"");
    const std::map<std::string, TarmicObject*> outside = { { "controller", &controller }, { "player", player }, { "canvas", canvasScript },
        { "coinCounter", Wrap<OrvixEngine::GameObject>(&coinCounter) }, { "rewardCoin", rewardCoin }, { "bubbleFrame", bubbleFrame } };
    if (!BuildUiTree(tree, tools, canvas, outside))
        return FailHud(tools, "its tree cannot be built");
    // The gauge shows one marker below the first speed band and one per band.
    const uint32_t bands = player->coinSpeedThresholds != nullptr ? player->coinSpeedThresholds->m_Length : 0;
    Game::ButtonPanel* gauge = controller.buttonPanel;
    if (bands < 1 || gauge == nullptr || gauge->markers == nullptr || gauge->markers->m_Length != bands)
        return FailHud(tools, GetHudPanelsDataPath() + ": the speed gauge's markers must be one per speed band of the skater (" + std::to_string(bands) + ")");
    if (gauge->pips == nullptr || gauge->pips->m_Length != static_cast<uint32_t>(kGaugePipCount))
        return FailHud(tools, GetHudPanelsDataPath() + ": the speed gauge must have " + std::to_string(kGaugePipCount) + " pips");
    // Each hint's pointer bobs over its text, so that the panel keeps the place a hint puts it at.
    UiTreeDesc pointer;
    if (!LoadUiTree(GetHintPointerDataPath(), { { "hint", Game::HintPanel::Class() }, { "sprite", OrvixEngine::Sprite::Class() } }, pointer))
        return FailHud(tools, GetHintPointerDataPath() + " is wrong");
    for (int i = 0; i < 2; ++i)
    {
        GameObject* panel = static_cast<GameObject*>(MenuKit::NativeOf(hints[i]->gameObject()));
        if (panel == nullptr || !BuildUiTree(pointer, tools, *panel, { { "hint", hints[i] }, { "sprite", pointers[i] } }))
            return FailHud(tools, "a hint's pointer cannot be made");
    }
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
