// Sprites: tight outline meshes of a disc at 256 and 1024 pixels beside reading the same texture's
// pixels alone (the generator's first step, so its floor).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // Runs its body on the first call only. MakeDiscTexture calls it before producing a texture,
    // so both benchmarks can run alone or in either order.
    void EnsureEnvironment()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        // The three classes are registered before the class tables are built, so a class added to
        // these benchmarks belongs above BuildClassTables.
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterTextureClass(registry);
        RegisterTexture2DClass(registry);
        RegisterSpriteClass(registry);
        registry.BuildClassTables();
        registry.CallClassPostRegistration();
        CreateTextureIDMap();
        // The null device takes the place of a real graphics device, so the benchmarks need no
        // window or GPU.
        SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
    }

    // An opaque disc filling the square, transparent outside.
    Texture2D* MakeDiscTexture(int32_t size)
    {
        EnsureEnvironment();
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
        texture->InitTexture(size, size, kTexFormatRGBA32, 0, 1, -1, 0);
        // Widening to size_t before the multiplication keeps the product out of 32-bit arithmetic.
        std::vector<ColorRGBA32> pixels(size_t(size) * size);
        const float r = size * 0.5f;
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x)
            {
                // The half-pixel offset measures from pixel centres, which keeps the disc
                // symmetric: at size 256, x = 127 gives -0.5 and x = 128 gives 0.5.
                const float dx = x + 0.5f - r, dy = y + 0.5f - r;
                // The 0.9 applies to the squared radius. At size 256 the limit is 14745.6, a
                // radius of about 121.4 out of 128, so a transparent rim remains even where the
                // disc comes nearest to the edges.
                pixels[size_t(y) * size + x] = ColorRGBA32(255, 255, 255, dx * dx + dy * dy < r * r * 0.9f ? 255 : 0);
            }
        texture->SetPixels32(0, pixels.data(), int32_t(pixels.size()));
        return texture;
    }

    // The texture is made once outside the loop. Each pass creates a sprite over the whole texture
    // and destroys it again, so the time covers teardown as well as generation.
    void BM_SpriteOutlineMesh(benchmark::State& state)
    {
        const int32_t size = int32_t(state.range(0));
        Texture2D* texture = MakeDiscTexture(size);
        size_t indices = 0;
        for (auto _ : state)
        {
            Sprite* sprite = CreateSprite(texture, Rectf(0, 0, float(size), float(size)), Vector2f(0.5f, 0.5f), 100.0f, 0, 1,
                Vector4f(0, 0, 0, 0), nullptr);
            // Only the last pass's count survives the loop, and it is reported as a counter beside
            // the time.
            indices = sprite->GetRenderData().indices.size();
            DestroySingleObject(sprite);
        }
        state.counters["indices"] = double(indices);
        // Items are pixels, 65,536 a pass at size 256, so the rates of the two sizes and of the
        // two benchmarks compare directly.
        state.SetItemsProcessed(state.iterations() * int64_t(size) * size);
        DestroySingleObject(texture);
    }

    void BM_SpriteOutlinePixelReadFloor(benchmark::State& state)
    {
        const int32_t size = int32_t(state.range(0));
        Texture2D* texture = MakeDiscTexture(size);
        std::vector<ColorRGBA32> pixels(size_t(size) * size);
        for (auto _ : state)
        {
            // The buffer is reused by each pass, so its allocation is not timed. The clobber makes
            // the compiler treat the written pixels as read.
            benchmark::DoNotOptimize(texture->GetPixels32(0, pixels.data(), int32_t(pixels.size())));
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * int64_t(size) * size);
        DestroySingleObject(texture);
    }
}

BENCHMARK(BM_SpriteOutlineMesh)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpriteOutlinePixelReadFloor)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
