// The headless host's rendering: probe, device registration, presentation and the screenshot.
#include "Classes/HeadlessRendering.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <GLES3/gl3.h>

#include "Classes/HeadlessDisplay.h"
#include "Classes/HeadlessGLContext.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/PngWriter.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
    HeadlessRenderingOptions s_Options;
    std::vector<uint8_t> s_LastFrame;
    bool s_HasFrame = false;
    bool s_ContextCreated = false;
    bool s_Written = false;
    int s_FrameWidth = 0;
    int s_FrameHeight = 0;

    void WriteAtExit()
    {
        WriteLastPresentedFrame();
    }

    void PresentAndKeep()
    {
        if (PresentHeadlessDisplays())
        {
            if (!s_Options.screenshotPath.empty())
            {
                int width = 0, height = 0;
                ReadHeadlessDisplayPixels(width, height, nullptr, 0);
                s_LastFrame.resize(size_t(width) * size_t(height) * 4);
                s_HasFrame = ReadHeadlessDisplayPixels(s_FrameWidth, s_FrameHeight, s_LastFrame.data(), s_LastFrame.size());
            }
            return;
        }
        GLESEntryPoints* api = GetGLESEntryPoints();
        if (!s_Options.screenshotPath.empty() && api != nullptr)
        {
            s_LastFrame.resize(size_t(s_Options.width) * size_t(s_Options.height) * 4);
            api->BindFramebuffer(kGLESFramebufferRead, 0);
            reinterpret_cast<PFNGLPIXELSTOREIPROC>(api->GetFunction(kGLES_glPixelStorei))(GL_PACK_ALIGNMENT, 1);
            reinterpret_cast<PFNGLREADPIXELSPROC>(api->GetFunction(kGLES_glReadPixels))(0, 0, s_Options.width, s_Options.height,
                GL_RGBA, GL_UNSIGNED_BYTE, s_LastFrame.data());
            s_HasFrame = true;
            s_FrameWidth = s_Options.width;
            s_FrameHeight = s_Options.height;
        }
        PresentHeadlessFrame();
    }
}

void InstallHeadlessRendering(const HeadlessRenderingOptions& options)
{
    s_Options = options;
    s_Written = false;
    static bool s_AtExitInstalled = false;
    if (!options.screenshotPath.empty() && !s_AtExitInstalled)
        s_AtExitInstalled = std::atexit(WriteAtExit) == 0;
    RegisterGfxDeviceGLES();
    SetPresentFrameGLES(options.devicePresent != nullptr ? options.devicePresent : PresentAndKeep);
}

void PresentHeadlessRenderingFrame()
{
    PresentAndKeep();
}

void* CreateHeadlessRenderingContext(int32_t api, void*)
{
    if (api < 0 || api > 31 || !(s_Options.allowedAPIs & (1u << api)))
        return nullptr;
    HeadlessGLConfig config;
    config.width = s_Options.width;
    config.height = s_Options.height;
    void* context = CreateHeadlessGLESContext(api, config);
    s_ContextCreated = s_ContextCreated || context != nullptr;
    return context;
}

bool WriteLastPresentedFrame()
{
    const std::string& path = s_Options.screenshotPath;
    if (path.empty() || s_Written)
        return true;
    s_Written = true;
    if (!s_HasFrame)
    {
        std::fprintf(stderr, "orvix-player: no frame was presented, so %s was not written\n", path.c_str());
        return false;
    }
    // Rows come bottom first from GL, as images keep them.
    const ImageView image(s_FrameWidth, s_FrameHeight, s_FrameWidth * 4, kTexFormatRGBA32, s_LastFrame.data());
    std::vector<uint8_t> png;
    FILE* file = nullptr;
    const bool written = EncodeImageToPNG(image, png) && (file = std::fopen(path.c_str(), "wb")) != nullptr &&
        std::fwrite(png.data(), 1, png.size(), file) == png.size();
    if (file != nullptr && std::fclose(file) != 0)
        return false;
    if (!written)
        std::fprintf(stderr, "orvix-player: could not write the screenshot %s\n", path.c_str());
    return written;
}

void ShutdownHeadlessRendering()
{
    SetPresentFrameGLES(nullptr);
    // The frame stays for the write at exit when the engine's quit ends the process later.
    ShutdownHeadlessDisplay();
    if (s_ContextCreated)
        DestroyHeadlessGLESContext();
    s_ContextCreated = false;
}
