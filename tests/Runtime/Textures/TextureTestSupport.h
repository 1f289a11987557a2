// What the texture tests share: the texture classes registered, a recording device with chosen caps
// installed for a test, objects made and destroyed through the object factory, and a texture's stored
// form written and read back through the streamed transfers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "tests/Runtime/GfxDevice/Support/RecordingGfxDevice.h"
#include "tools/DataWriter/StreamBytes.h"

// The arguments of one recorded UploadTexture2D.
struct Upload2D
{
    int32_t textureID, dimension, dataSize, width, height, format, mipCount;
    uint32_t flags;
    int32_t usage, colorSpace;
};

// The recording device, keeping what the texture uploads hand it.
class TextureRecordingDevice : public RecordingGfxDevice
{
public:
    void UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize, int32_t width, int32_t height,
        int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t usage, int32_t colorSpace) override;
    void SetTextureName(TextureID texture, const char* name) override;
    // Render targets: the sizes the device takes, the whole setups, grabs, read-backs and the
    // immediate vertices are kept.
    bool IsRenderTargetSizeSupported(int32_t width, int32_t height) const override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y, int32_t width,
        int32_t height) override;
    bool ReadbackImage(ImageView& image, int32_t left, int32_t bottom, int32_t width, int32_t height, int32_t destX,
        int32_t destY) override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;

    // 0 refuses every render-target size; otherwise the caps' limit holds.
    bool acceptRenderTargetSizes = true;
    std::vector<RenderTargetSetup> setups;
    // x, y, width, height of each grab and read-back.
    std::vector<RectInt> grabs;
    std::vector<RectInt> readbacks;
    // What a read-back writes into each pixel it covers: four bytes, repeated over the pixel's size.
    uint8_t readbackByte = 0x7F;
    std::vector<std::vector<float>> immediateVertices;
    std::vector<std::vector<float>> immediateTexCoords;

    // Bytes of every 2D upload, in call order.
    std::vector<std::vector<uint8_t>> uploadedBytes;
    std::vector<Upload2D> uploads2D;
    // The recorded lines whose operation is name.
    std::vector<std::string> CallsNamed(const std::string& name) const;
};

// Registers the texture classes once; installs a fresh device with the caps below for each test and
// destroys every texture after it.
class TextureDeviceTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Full non-power-of-two support, 4096 sides, 3D textures and R16 unless a test changes them.
    GraphicsCaps& Caps() { return GetGraphicsCaps(); }
    TextureRecordingDevice& Device() { return *m_Device; }

    template<class T>
    T* Make()
    {
        return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemTexture, kCreateNormal));
    }

private:
    TextureRecordingDevice* m_Device = nullptr;
};


// A PNG of width x height RGBA32 pixels, bottom row first as images keep them.
std::vector<uint8_t> EncodeTestPNG(int32_t width, int32_t height, const std::vector<uint8_t>& rgba);
