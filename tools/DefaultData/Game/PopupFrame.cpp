/*
 * Paints a popup's border texel by texel and makes a sliced sprite of it. Each texel's signed
 * depth inside the rounded square is measured, and three blends over that depth lay down navy,
 * then the gold line, then the clear middle. Each blend works on the result of the one before, so
 * their order matters.
 */
#include "tools/DefaultData/Game/PopupFrame.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "tools/DefaultData/Game/MenuContent.h"
#include "tools/DefaultData/Game/WindowContent.h"

namespace PopupFrameLook
{
    constexpr int32_t kPixels = 48;
    constexpr float kBorder = 16.0f;
    constexpr float kRadius = 12.0f;

    // How far the texel's centre lies inside the rounded square's edge (negative outside).
    float Inside(int32_t x, int32_t y)
    {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f, size = static_cast<float>(kPixels);
        const float cx = std::fmax(std::fmax(kRadius - px, px - (size - kRadius)), 0.0f);
        const float cy = std::fmax(std::fmax(kRadius - py, py - (size - kRadius)), 0.0f);
        // Both are above zero only in a corner, where the depth is taken from the corner's circle:
        // texel (0, 0) has 11.5 each way, so 12 - 16.26 = -4.26, outside.
        if (cx > 0.0f && cy > 0.0f)
            return kRadius - std::sqrt(cx * cx + cy * cy);
        return std::fmin(std::fmin(px, size - px), std::fmin(py, size - py));
    }

    ColorRGBA32 Blend(const ColorRGBA32& a, const ColorRGBA32& b, float t)
    {
        const float s = std::clamp(t, 0.0f, 1.0f);
        auto mix = [s](uint8_t p, uint8_t q) { return static_cast<uint8_t>(std::lround(p + (q - p) * s)); };
        return ColorRGBA32(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a));
    }
}

OrvixEngine::Sprite* MakePopupFrameSprite(const MenuContentTools& tools)
{
    using namespace PopupFrameLook;
    std::vector<ColorRGBA32> texels(static_cast<size_t>(kPixels * kPixels));
    // Clear outside the rounded edge and in the middle: only the border and its line are drawn.
    const ColorRGBA32 clear(40, 60, 120, 0), navy(40, 60, 120, 255), gold(240, 190, 60, 255), middle(255, 255, 255, 0);
    for (int32_t y = 0; y < kPixels; ++y)
        for (int32_t x = 0; x < kPixels; ++x)
        {
            const float depth = Inside(x, y);
            ColorRGBA32 c = Blend(clear, navy, depth + 0.5f);
            // Along a straight side the depths run 0.5, 1.5 and so on: 4.5 and 5.5 come out fully
            // gold, 3.5 and 6.5 half gold.
            c = Blend(c, gold, std::fmin(depth - 3.5f, 6.5f - depth) + 0.5f);
            c = Blend(c, middle, depth - 6.5f);
            texels[static_cast<size_t>(y * kPixels + x)] = c;
        }
    OrvixEngine::Sprite* sprite = tools.ok ? MakeTexelSprite(tools.kit.assets, "PopupFrame", texels, kPixels, kBorder) : nullptr;
    if (sprite == nullptr)
        ErrorString("The popup's frame cannot be made");
    return sprite;
}
