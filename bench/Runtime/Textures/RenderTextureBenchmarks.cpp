// Render textures and pixel reads, each beside its peer in the same run: a temporary render texture
// borrowed and given back every frame beside creating and destroying one of the same description
// every frame, on a device that makes surface records only (the peer's cost without a driver's);
// GetPixels32 of a 1024² RGBA32 level beside memcpy of its bytes; GetPixels32 of a 1024² PVRTC level
// beside the PVRTC decoder alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Image/PVRTCDecompressor.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // Runs its body once per process, guarded by a static flag. Each benchmark here reaches it,
    // directly or through MakeTexture, so any one of them can run alone under a filter and in any
    // order.
    void Setup()
    {
        static bool done = false;
        if (done)
            return;
        done = true;
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterTextureClass(registry);
        RegisterTexture2DClass(registry);
        RegisterRenderTextureClass(registry);
        // Must follow the three registrations, so that the tables cover those classes.
        // BM_RenderTexturePerFrame_CreateAndDestroy then asks for its object by class ID.
        registry.BuildClassTables();
        CreateTextureIDMap();
        SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRenderTextures = 2;
        caps.npot = 2;
        caps.maxTextureSize = 4096;
        // The loop variable is a reference, so the flags in the caps array itself are set. A copy
        // would leave them unchanged.
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
    }

    void BM_RenderTexturePerFrame_OrvixTempBuffer(benchmark::State& state)
    {
        Setup();
        // Declared outside the loop so that a buffer released in one iteration can still be held
        // by the manager for the next.
        RenderBufferManager manager;
        for (auto _ : state)
        {
            RenderTexture* texture = manager.GetTempBuffer(512, 512, kDepthFormat24, kRTFormatARGB32, 0, 0, 1);
            benchmark::DoNotOptimize(texture);
            manager.ReleaseTempBuffer(texture);
            // Collected inside the timed loop, so a frame's cost includes the manager's
            // housekeeping as well as the borrow and the return.
            manager.GarbageCollect(15);
        }
        // Runs once after the loop, outside the measured time, while the device that made the
        // surfaces is still set.
        manager.Cleanup();
    }
    BENCHMARK(BM_RenderTexturePerFrame_OrvixTempBuffer);

    void BM_RenderTexturePerFrame_CreateAndDestroy(benchmark::State& state)
    {
        Setup();
        for (auto _ : state)
        {
            RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateNormal));
            // The size is given before AwakeFromLoad and Create, so both already see 512 x 512.
            // The other properties keep the values the new object started with.
            texture->SetWidth(512);
            texture->SetHeight(512);
            texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            texture->Create();
            benchmark::DoNotOptimize(texture);
            // Destroyed in the same iteration, so its cost is measured and textures do not pile up
            // over a long run.
            DestroySingleObject(texture);
        }
    }
    BENCHMARK(BM_RenderTexturePerFrame_CreateAndDestroy);

    // Returns a 1024 x 1024 texture that the caller owns and must hand to FreeTexture. The memory
    // label given to the allocation is the one FreeTexture deletes with.
    Texture2D* MakeTexture(int32_t format)
    {
        Setup();
        Texture2D* texture = ORVIX_NEW(Texture2D, kMemTexture)(kMemTexture);
        texture->InitTexture(1024, 1024, format, 0, 1, -1, 0);
        SharedTextureData& data = *texture->GetTexData();
        // Fills the data with a repeatable pattern, so both sides of a pair read identical bytes.
        // The product alone would repeat every 256 bytes; the shifted term changes that every 512.
        // Bytes 0, 1 and 2 are 0, 131 and 6 (262 cut to 8 bits), and byte 512 is 1 where the
        // product alone gives 0.
        for (size_t i = 0; i < data.GetDataSize(); ++i)
            data.GetData()[i] = uint8_t(i * 131 + (i >> 9));
        return texture;
    }

    void FreeTexture(Texture2D* texture)
    {
        texture->CleanupBeforeDestroy();
        ORVIX_DELETE(texture, kMemTexture);
    }

    void BM_GetPixels32RGBA32_Orvix(benchmark::State& state)
    {
        Texture2D* texture = MakeTexture(kTexFormatRGBA32);
        // One element per pixel of level 0, allocated before the loop so that allocation is not
        // measured.
        std::vector<ColorRGBA32> out(1024 * 1024);
        for (auto _ : state)
        {
            texture->GetPixels32(0, out.data(), int32_t(out.size()));
            benchmark::DoNotOptimize(out.data());
        }
        // Each iteration counts 1024 * 1024 * 4 = 4194304 bytes. The memcpy peer counts the same,
        // so the two throughputs compare directly.
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()) * 4);
        FreeTexture(texture);
    }
    BENCHMARK(BM_GetPixels32RGBA32_Orvix);

    void BM_GetPixels32RGBA32_Memcpy(benchmark::State& state)
    {
        Texture2D* texture = MakeTexture(kTexFormatRGBA32);
        std::vector<ColorRGBA32> out(1024 * 1024);
        // The pointer is fetched once and stays in use through the loop, so the texture must not
        // be freed or reinitialised before the loop ends.
        const uint8_t* level = texture->GetTexData()->GetData();
        for (auto _ : state)
        {
            std::memcpy(out.data(), level, out.size() * 4);
            benchmark::DoNotOptimize(out.data());
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()) * 4);
        FreeTexture(texture);
    }
    BENCHMARK(BM_GetPixels32RGBA32_Memcpy);

    void BM_GetPixels32PVRTC_Orvix(benchmark::State& state)
    {
        Texture2D* texture = MakeTexture(kTexFormatPVRTC_RGBA4);
        std::vector<ColorRGBA32> out(1024 * 1024);
        for (auto _ : state)
        {
            texture->GetPixels32(0, out.data(), int32_t(out.size()));
            benchmark::DoNotOptimize(out.data());
        }
        // Counts pixels, 1048576 per iteration, not bytes, because the compressed source and the
        // decoded output differ in size.
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(out.size()));
        FreeTexture(texture);
    }
    BENCHMARK(BM_GetPixels32PVRTC_Orvix)->Unit(benchmark::kMillisecond);

    void BM_GetPixels32PVRTC_DecodePVRTC(benchmark::State& state)
    {
        Texture2D* texture = MakeTexture(kTexFormatPVRTC_RGBA4);
        std::vector<ColorRGBA32> out(1024 * 1024);
        const SharedTextureData& data = *texture->GetTexData();
        for (auto _ : state)
        {
            // Writes into the same kind of buffer as the GetPixels32 benchmark, so the gap between
            // the two is what GetPixels32 adds around the decoding.
            DecodePVRTC(kTexFormatPVRTC_RGBA4, 1024, 1024, data.GetData(), data.GetDataSize(), 1024, reinterpret_cast<uint8_t*>(out.data()));
            benchmark::DoNotOptimize(out.data());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(out.size()));
        FreeTexture(texture);
    }
    BENCHMARK(BM_GetPixels32PVRTC_DecodePVRTC)->Unit(benchmark::kMillisecond);
}
