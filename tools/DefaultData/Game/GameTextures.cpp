// Every texture is a function of its pixel's place: layers of smooth value noise, lines, discs and
// rings laid over a base colour, then mipmapped so the ice far down the rink does not shimmer.
#include "tools/DefaultData/Game/GameTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/TextureSettings.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/StandardShaderText.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/DefaultData/SceneSurfaces.h"

namespace
{
    struct Rgba
    {
        float r, g, b, a;
    };

    Rgba Mix(const Rgba& under, const Rgba& over, float amount)
    {
        const float t = std::clamp(amount, 0.0f, 1.0f);
        return { under.r + (over.r - under.r) * t, under.g + (over.g - under.g) * t, under.b + (over.b - under.b) * t, under.a + (over.a - under.a) * t };
    }

    Rgba Colour(int r, int g, int b, int a = 255) { return { r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f }; }

    uint32_t Hash(int32_t x, int32_t y, uint32_t seed)
    {
        uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return h ^ (h >> 16);
    }

    float Random01(int32_t x, int32_t y, uint32_t seed) { return static_cast<float>(Hash(x, y, seed) & 0xFFFFFF) / 16777216.0f; }

    // Smooth value noise of the given cell count across a tile that wraps, in [0, 1].
    float ValueNoise(float u, float v, int32_t cells, uint32_t seed)
    {
        const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
        const int32_t x0 = static_cast<int32_t>(std::floor(x)), y0 = static_cast<int32_t>(std::floor(y));
        const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
        const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
        auto at = [cells, seed](int32_t i, int32_t j) { return Random01(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
        const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
        const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
        return top + (bottom - top) * sy;
    }

    // 1 inside the band of the half width around the centre, falling off over a pixel's width.
    float Band(float distance, float halfWidth, float pixel) { return std::clamp((halfWidth - std::fabs(distance)) / pixel + 0.5f, 0.0f, 1.0f); }

    using Painter = std::function<Rgba(float u, float v, int32_t x, int32_t y)>;

    Texture2D* Paint(const char* name, int32_t width, int32_t height, int32_t wrap, const Painter& painter, std::vector<Object*>& assets)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
        ImageView view;
        if (texture == nullptr || !texture->InitTexture(width, height, kTexFormatRGBA32, kTextureInitMipmapped, 1, -1, 0) || !texture->GetImageView(view, 0, 0))
        {
            ErrorString(Format("The texture \"%s\" cannot be made", name));
            if (texture != nullptr)
                DestroySingleObject(texture);
            return nullptr;
        }
        for (int32_t y = 0; y < height; ++y)
        {
            uint8_t* row = static_cast<uint8_t*>(view.data) + y * view.rowBytes;
            for (int32_t x = 0; x < width; ++x)
            {
                const Rgba c = painter((static_cast<float>(x) + 0.5f) / static_cast<float>(width), (static_cast<float>(y) + 0.5f) / static_cast<float>(height), x, y);
                const float channels[4] = { c.r, c.g, c.b, c.a };
                for (int k = 0; k < 4; ++k)
                    row[4 * x + k] = static_cast<uint8_t>(std::lround(std::clamp(channels[k], 0.0f, 1.0f) * 255.0f));
            }
        }
        texture->RebuildMipMap();
        texture->SetName(name);
        texture->SetFilterMode(kTexFilterTrilinear);
        texture->SetWrapMode(wrap);
        assets.push_back(texture);
        return texture;
    }

    // The ice of a main piece: 14 m across (u) by 8 m along (v). A red line with its spots crosses
    // it; skate scratches run along it and snow gathers at the boards.
    Rgba Ice(float u, float v, int32_t, int32_t)
    {
        constexpr float kAcross = 14.0f, kAlong = 8.0f, kPixel = kAlong / 128.0f;
        const float x = u * kAcross, y = v * kAlong;
        Rgba c = Colour(224, 238, 252);
        // Faint cloudy variations, then streaks along the run where blades cut the ice.
        c = Mix(c, Colour(205, 225, 245), 0.5f * ValueNoise(u, v, 6, 11));
        const float streak = ValueNoise(u * 9.0f, v * 0.6f, 16, 12);
        c = Mix(c, Colour(250, 253, 255), std::fmax(0.0f, streak - 0.62f) * 2.2f);
        const float scratch = ValueNoise(u * 23.0f, v * 1.3f, 64, 13);
        c = Mix(c, Colour(185, 210, 235), std::fmax(0.0f, 0.18f - std::fabs(scratch - 0.5f)) * 2.0f * (scratch > 0.5f ? 1.0f : 0.0f));
        // The markings, painted under the ice and so a little pale: the red line across with a
        // blue centre spot, and a red face-off spot on it either side.
        c = Mix(c, Colour(205, 45, 50), 0.75f * Band(y - kAlong * 0.5f, 0.12f, kPixel));
        c = Mix(c, Colour(40, 90, 200), 0.8f * Band(std::hypot(x - kAcross * 0.5f, y - kAlong * 0.5f), 0.2f, kPixel));
        for (float spotX : { kAcross * 0.22f, kAcross * 0.78f })
        {
            const float spot = std::hypot(x - spotX, y - kAlong * 0.5f);
            c = Mix(c, Colour(205, 45, 50), 0.8f * Band(spot, 0.3f, kPixel));
        }
        // Snow pushed against the boards.
        const float edge = std::fmin(x, kAcross - x);
        c = Mix(c, Colour(248, 250, 255), std::clamp(1.0f - edge / 0.5f, 0.0f, 1.0f) * (0.6f + 0.4f * ValueNoise(u, v, 24, 14)));
        c.a = 1.0f;
        return c;
    }

    // The boards, the same read upright or upside down: white panels with seams, a pale band along
    // both edges and, in each panel, an advert of its own colour with a light emblem.
    Rgba Boards(float u, float v, int32_t x, int32_t)
    {
        const Rgba adverts[4] = { Colour(30, 90, 190), Colour(200, 40, 45), Colour(20, 150, 90), Colour(240, 140, 20) };
        constexpr int32_t kPanelPixels = 32;
        const int32_t panel = x / kPanelPixels;
        const float inPanel = static_cast<float>(x % kPanelPixels) / kPanelPixels;
        Rgba c = Mix(Colour(246, 246, 244), Colour(228, 230, 232), ValueNoise(u, v, 8, 21));
        const float fromMiddle = std::fabs(v - 0.5f);
        c = Mix(c, Colour(190, 215, 240), fromMiddle > 0.4f ? 1.0f : 0.0f);
        if (fromMiddle < 0.22f && inPanel > 0.1f && inPanel < 0.9f)
        {
            c = adverts[panel % 4];
            const float emblem = std::hypot((inPanel - 0.32f) * 2.6f, v - 0.5f);
            c = Mix(c, Colour(250, 250, 250), Band(emblem, 0.1f, 0.02f));
            c = Mix(c, Colour(250, 250, 250), 0.9f * Band(v - 0.5f, 0.05f, 0.02f) * (inPanel > 0.45f && inPanel < 0.84f ? 1.0f : 0.0f));
        }
        // The seam between two panels.
        c = Mix(c, Colour(170, 175, 185), x % kPanelPixels == 0 ? 1.0f : 0.0f);
        c.a = 1.0f;
        return c;
    }

    // The stands: rows of dark seats, most taken by a spectator whose shirt is one of a few team
    // colours and whose head is lighter.
    Rgba Stands(float, float, int32_t x, int32_t y)
    {
        const Rgba shirts[6] = { Colour(200, 40, 45), Colour(30, 90, 190), Colour(245, 245, 245), Colour(240, 180, 30), Colour(40, 40, 50), Colour(20, 130, 90) };
        constexpr int32_t kSeat = 8;
        const int32_t column = x / kSeat, row = y / kSeat;
        const float sx = (static_cast<float>(x % kSeat) + 0.5f) / kSeat, sy = (static_cast<float>(y % kSeat) + 0.5f) / kSeat;
        Rgba c = row % 2 == 0 ? Colour(60, 68, 95) : Colour(72, 80, 110);
        c = Mix(c, Colour(35, 38, 55), sy < 0.12f ? 1.0f : 0.0f);
        if (Random01(column, row, 31) < 0.78f)
        {
            const Rgba shirt = shirts[Hash(column, row, 32) % 6];
            c = Mix(c, shirt, Band(std::hypot((sx - 0.5f) * 1.2f, sy - 0.45f), 0.3f, 0.12f));
            c = Mix(c, Colour(235, 195, 160), Band(std::hypot(sx - 0.5f, sy - 0.78f), 0.16f, 0.12f));
        }
        c.a = 1.0f;
        return c;
    }

    // The board across a lane, seen on a box's side faces: up it along u, along it (four times its
    // height) along v. Stripes at 45 degrees on the board's own proportions, scuffed by skates
    // along its bottom, within a dark rim; a round reflector at each end catches the rink's lights.
    Rgba Barrier(float u, float v, int32_t, int32_t)
    {
        constexpr float kAspect = 4.0f, kPixel = 1.0f / 32.0f;
        const float x = v * kAspect, y = u;
        const float phase = std::fmod(x + y + 8.0f, 1.0f);
        Rgba c = Mix(Colour(206, 24, 30), Colour(248, 248, 244), Band(phase - 0.5f, 0.25f, 2.0f * kPixel));
        c = Mix(c, Colour(120, 120, 126), 0.35f * std::fmax(0.0f, ValueNoise(u, v * 3.0f, 12, 51) - 0.45f) * (1.0f - y));
        for (float end : { 0.3f, kAspect - 0.3f })
        {
            const float r = std::hypot(x - end, y - 0.5f);
            c = Mix(c, Colour(30, 30, 34), Band(r, 0.2f, kPixel));
            c = Mix(c, Colour(255, 196, 40), Band(r, 0.14f, kPixel));
            c = Mix(c, Colour(255, 246, 200), 0.8f * Band(std::hypot(x - end + 0.04f, y - 0.54f), 0.05f, kPixel));
        }
        const float rim = std::fmin(std::fmin(x, kAspect - x), std::fmin(y, 1.0f - y));
        c = Mix(c, Colour(34, 34, 40), Band(rim, 0.07f, kPixel));
        c.a = 1.0f;
        return c;
    }

    Rgba Puck(float u, float v, int32_t, int32_t)
    {
        const float r = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
        constexpr float kPixel = 2.0f / 64.0f;
        Rgba c = Colour(22, 22, 26);
        c = Mix(c, Colour(60, 62, 70), Band(r - 0.86f, 0.06f, kPixel));
        c = Mix(c, Colour(45, 47, 54), 0.6f * Band(r - 0.45f, 0.04f, kPixel));
        c = Mix(c, Colour(190, 195, 205), 0.9f * Band(std::hypot(u - 0.5f, v - 0.5f) * 2.0f, 0.16f, kPixel));
        // A highlight on the upper left of the rim.
        c = Mix(c, Colour(120, 125, 140), std::fmax(0.0f, (0.5f - u) + (v - 0.5f)) * Band(r - 0.86f, 0.04f, kPixel));
        c.a = std::clamp((1.0f - r) / kPixel + 0.5f, 0.0f, 1.0f);
        return c;
    }

    Rgba Particle(float u, float v, int32_t, int32_t)
    {
        const float r = std::fmin(std::hypot(u - 0.5f, v - 0.5f) * 2.0f, 1.0f);
        const float falloff = (1.0f - r * r) * (1.0f - r * r);
        return { 1.0f, 1.0f, 1.0f, falloff };
    }

    Rgba Ground(float u, float v, int32_t, int32_t)
    {
        Rgba c = Mix(Colour(150, 175, 205), Colour(200, 218, 238), ValueNoise(u, v, 8, 41));
        const float snow = ValueNoise(u, v, 5, 42) * 0.6f + ValueNoise(u, v, 17, 43) * 0.4f;
        c = Mix(c, Colour(240, 244, 250), std::clamp((snow - 0.55f) * 5.0f, 0.0f, 1.0f));
        const float crack = std::fabs(ValueNoise(u, v, 12, 44) - 0.5f);
        c = Mix(c, Colour(110, 140, 180), std::clamp((0.02f - crack) * 40.0f, 0.0f, 1.0f));
        c.a = 1.0f;
        return c;
    }
}

Texture2D* MakeGameTexture(GameTexture which, std::vector<Object*>& assets)
{
    switch (which)
    {
        case GameTexture::Ice: return Paint("RinkIceTexture", 256, 128, kTexWrapRepeat, Ice, assets);
        case GameTexture::Boards: return Paint("RinkBoardsTexture", 128, 32, kTexWrapRepeat, Boards, assets);
        case GameTexture::Stands: return Paint("RinkStandsTexture", 128, 64, kTexWrapRepeat, Stands, assets);
        case GameTexture::Barrier: return Paint("RinkBarrierTexture", 32, 128, kTexWrapClamp, Barrier, assets);
        case GameTexture::Puck: return Paint("PuckTexture", 64, 64, kTexWrapClamp, Puck, assets);
        case GameTexture::Particle: return Paint("ParticleTexture", 32, 32, kTexWrapClamp, Particle, assets);
        case GameTexture::Ground: return Paint("ShowcaseGroundTexture", 128, 128, kTexWrapRepeat, Ground, assets);
    }
    return nullptr;
}

Orvix::Material* MakeGameMaterial(Shader* shader, const char* name, GameTexture which, float tilesU, float tilesV, std::vector<Object*>& assets)
{
    return MakeTiledMaterial(shader, name, MakeGameTexture(which, assets), tilesU, tilesV, assets);
}

Orvix::Material* MakeTiledMaterial(Shader* shader, const char* name, Texture2D* texture, float tilesU, float tilesV, std::vector<Object*>& assets)
{
    Orvix::Material* material = texture != nullptr ? MakeTexturedMaterial(shader, texture, name) : nullptr;
    if (material == nullptr)
    {
        ErrorString(Format("The material \"%s\" cannot be made", name));
        return nullptr;
    }
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    material->GetSavedProperties().m_TexEnvs[mainTex].m_Scale = Vector2f(tilesU, tilesV);
    assets.push_back(material);
    return material;
}

std::vector<ColorRGBA32> PaintLoadingPuck(int32_t side)
{
    // In the picture's own units (120 x 40): the top and the bottom faces are ellipses 54 wide and
    // 10 high about their centres, 14 apart.
    constexpr float kWidth = 120.0f, kHeight = 40.0f, kA = 54.0f, kB = 10.0f, kTop = 27.0f, kBottom = 13.0f;
    std::vector<ColorRGBA32> texels(static_cast<size_t>(side) * static_cast<size_t>(side));
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            const float px = ((static_cast<float>(x) + 0.5f) / static_cast<float>(side) - 0.5f) * kWidth;
            const float py = (static_cast<float>(y) + 0.5f) / static_cast<float>(side) * kHeight;
            const auto inside = [&](float centre, float a, float b) { return (px / a) * (px / a) + ((py - centre) / b) * ((py - centre) / b); };
            Rgba c{ 0.0f, 0.0f, 0.0f, 0.0f };
            if (inside(kBottom, kA, kB) <= 1.0f || (std::fabs(px) <= kA && py >= kBottom && py <= kTop))
            {
                // The side: dark rubber, a sheen where the light falls across it.
                c = Colour(18, 18, 22);
                c = Mix(c, Colour(70, 72, 82), std::fmax(0.0f, 1.0f - std::fabs(px + kA * 0.4f) / (kA * 0.25f)) * 0.6f);
            }
            const float top = inside(kTop, kA, kB);
            if (top <= 1.0f)
            {
                c = Colour(40, 42, 50);
                c = Mix(c, Colour(150, 155, 170), inside(kTop, kA * 0.35f, kB * 0.35f) <= 1.0f ? 0.85f : 0.0f);
                c = Mix(c, Colour(75, 78, 90), top > 0.8f ? 1.0f : 0.0f);
            }
            texels[static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)] =
                ColorRGBA32(static_cast<uint8_t>(c.r * 255.0f), static_cast<uint8_t>(c.g * 255.0f), static_cast<uint8_t>(c.b * 255.0f), static_cast<uint8_t>(c.a * 255.0f));
        }
    return texels;
}

Orvix::Material* MakeLitGameMaterial(const char* name, GameTexture which, const ColorRGBA32& tint, float tiles, std::vector<Object*>& assets)
{
    Shader* lit = nullptr;
    for (Object* asset : assets)
        if (Shader* shader = dynamic_cast<Shader*>(asset); shader != nullptr && shader->GetName() == std::string(kStandardShaderName))
            lit = shader;
    if (lit == nullptr)
    {
        lit = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateNormal));
        if (lit == nullptr)
        {
            ErrorString(Format("The material \"%s\" cannot be made: no shader class", name));
            return nullptr;
        }
        assets.push_back(lit);
        lit->SetName(kStandardShaderName);
        if (!lit->SetScript(GetStandardShaderText()))
        {
            ErrorString(Format("The material \"%s\" cannot be made: the lit shader does not parse", name));
            return nullptr;
        }
    }
    Orvix::Material* material = MakeTiledMaterial(lit, name, MakeGameTexture(which, assets), tiles, tiles, assets);
    if (material != nullptr)
    {
        FastPropertyName colour;
        colour.Init("_Color");
        material->GetSavedProperties().m_Colors[colour] = ColorRGBAf(tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f, 1.0f);
    }
    return material;
}
