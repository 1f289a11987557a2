// The host's Metal layer over the software Metal layer.
#include "Platform/Host/Metal/HostMetalLayer.h"

#include "Platform/Metal/MetalCommands.h"
#include "Platform/Metal/MetalDevice.h"

HostMetalLayer::HostMetalLayer(uint32_t widthPixels, uint32_t heightPixels) : m_Width(widthPixels), m_Height(heightPixels)
{
}

HostMetalLayer::~HostMetalLayer()
{
    mtl::Release(m_Layer);
    mtl::Release(m_Device);
}

void HostMetalLayer::SetDevice(mtl::Device* device)
{
    if (device == m_Device)
        return;
    mtl::Assign(m_Device, device);
    Rebuild();
}

void HostMetalLayer::SetPixelFormat(uint32_t format)
{
    if (format == m_PixelFormat && m_Layer != nullptr)
        return;
    m_PixelFormat = format;
    Rebuild();
}

void HostMetalLayer::SetSize(uint32_t widthPixels, uint32_t heightPixels)
{
    m_Width = widthPixels;
    m_Height = heightPixels;
    if (m_Layer != nullptr && m_Width > 0 && m_Height > 0)
        m_Layer->SetDrawableSize(m_Width, m_Height);
}

// The software layer fixes its format when made, so a new format makes a new one; the count of
// presented drawables carries over.
void HostMetalLayer::Rebuild()
{
    if (m_Layer != nullptr)
        m_PresentedBefore += m_Layer->GetPresentedCount();
    mtl::Release(m_Layer);
    m_Layer = m_Device != nullptr ? new mtl::MetalLayer(m_Device, m_Width > 0 ? m_Width : 1, m_Height > 0 ? m_Height : 1, m_PixelFormat) : nullptr;
}

mtl::Drawable* HostMetalLayer::NextDrawable()
{
    if (m_Layer == nullptr || m_Width == 0 || m_Height == 0)
        return nullptr;
    return m_Layer->NextDrawable();
}

int32_t HostMetalLayer::GetPresentedCount() const
{
    return m_PresentedBefore + (m_Layer != nullptr ? m_Layer->GetPresentedCount() : 0);
}
