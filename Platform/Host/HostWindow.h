// The application's window as the shell sees it: its drawable size in pixels. A headless host has a
// window of a fixed size (0 x 0: no window at all).
#pragma once

#include <cstdint>

class HostWindow
{
public:
    virtual ~HostWindow() = default;
    virtual void GetPixelSize(int32_t& outWidth, int32_t& outHeight) = 0;
};

class FixedSizeHostWindow : public HostWindow
{
public:
    FixedSizeHostWindow(int32_t width = 0, int32_t height = 0) : m_Width(width), m_Height(height) {}
    void GetPixelSize(int32_t& outWidth, int32_t& outHeight) override
    {
        outWidth = m_Width;
        outHeight = m_Height;
    }
    void SetPixelSize(int32_t width, int32_t height)
    {
        m_Width = width;
        m_Height = height;
    }

private:
    int32_t m_Width;
    int32_t m_Height;
};
