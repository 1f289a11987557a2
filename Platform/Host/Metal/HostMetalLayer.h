// The host kit's stand-in for the platform's Metal layer: the configuration the shell gives it
// (device, pixel format, presentation flags) and a bounds size in pixels, over the software Metal
// layer, whose drawables it hands out. A layer without size has no drawable to give.
#pragma once

#include <cstdint>

namespace mtl
{
    class Device;
    class Drawable;
    class MetalLayer;
}

class HostMetalLayer
{
public:
    HostMetalLayer(uint32_t widthPixels, uint32_t heightPixels);
    ~HostMetalLayer();
    HostMetalLayer(const HostMetalLayer&) = delete;
    HostMetalLayer& operator=(const HostMetalLayer&) = delete;

    void SetDevice(mtl::Device* device);
    mtl::Device* GetDevice() const { return m_Device; }
    // 80 (BGRA8Unorm) or 81 (BGRA8Unorm_sRGB).
    void SetPixelFormat(uint32_t format);
    uint32_t GetPixelFormat() const { return m_PixelFormat; }
    void SetPresentsWithTransaction(bool value) { m_PresentsWithTransaction = value; }
    void SetDrawsAsynchronously(bool value) { m_DrawsAsynchronously = value; }
    void SetFramebufferOnly(bool value) { m_FramebufferOnly = value; }
    bool PresentsWithTransaction() const { return m_PresentsWithTransaction; }
    bool DrawsAsynchronously() const { return m_DrawsAsynchronously; }
    bool FramebufferOnly() const { return m_FramebufferOnly; }

    void SetSize(uint32_t widthPixels, uint32_t heightPixels);
    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }

    // An autoreleased drawable of the layer's size and format; null without a device or a size.
    mtl::Drawable* NextDrawable();
    // Drawables of this layer presented so far.
    int32_t GetPresentedCount() const;

private:
    void Rebuild();

    mtl::Device* m_Device = nullptr;
    mtl::MetalLayer* m_Layer = nullptr;
    uint32_t m_PixelFormat = 80;
    uint32_t m_Width;
    uint32_t m_Height;
    int32_t m_PresentedBefore = 0;
    bool m_PresentsWithTransaction = true;
    bool m_DrawsAsynchronously = false;
    bool m_FramebufferOnly = true;
};
