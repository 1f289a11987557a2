// The application's window as the shell sees it: its drawable size in pixels and the picture composed
// from its views. A headless host has a window of a fixed size (0 x 0: no window at all), which keeps
// the picture it is handed without showing it.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Host/HostView.h"

class HostWindow
{
public:
    virtual ~HostWindow() = default;
    virtual void GetPixelSize(int32_t& outWidth, int32_t& outHeight) = 0;
    // The window's composed picture (rows top first), kept as the last one shown; false, with
    // errorText, when the window cannot show it.
    virtual bool ShowPicture(const HostImage& picture, std::string& errorText)
    {
        errorText.clear();
        m_Picture = picture;
        return true;
    }
    const HostImage& ShownPicture() const { return m_Picture; }

protected:
    HostImage m_Picture;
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
