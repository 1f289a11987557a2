// The host's screen capture: the request, the read-back at present time and the store thread.
#include "Runtime/Platform/iOS/ScreenCapture.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/ReplaceLocalFile.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PngWriter.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
    const char kCaptureFailed[] = "Failed to capture screen shot";
    const char kStoreFailed[] = "Failed to store screen shot";

    // What the store thread owns until it ends: the read-back pixels and where they go.
    struct CaptureJob
    {
        explicit CaptureJob(int32_t width, int32_t height) : pixels(width, height, kTexFormatRGBA32, kMemTexture) {}
        ImageBuffer pixels;
        std::string path;
    };

    // The request: empty when none is pending.
    std::string s_RequestedPath;
    bool s_Pending = false;
    // Sticky for the process: a capture that was asked for and not stored fails the run.
    bool s_Failed = false;
    Thread* s_StoreThread = nullptr;
    CaptureJob* s_Job = nullptr;
    // Written by the store thread before it ends; read after WaitForExit.
    std::atomic<bool> s_JobStored{false};

    void* StoreJob(void* userData)
    {
        CaptureJob& job = *static_cast<CaptureJob*>(userData);
        // A failed store logs its own reason.
        const bool stored = StoreScreenCaptureImage(job.pixels.data, job.pixels.width, job.pixels.height, job.path.c_str());
        s_JobStored.store(stored);
        return nullptr;
    }

    void WaitForStore()
    {
        if (s_StoreThread == nullptr)
            return;
        s_StoreThread->WaitForExit(false);
        if (!s_JobStored.load())
            s_Failed = true;
        ORVIX_DELETE(s_StoreThread, kMemThread);
        s_StoreThread = nullptr;
        ORVIX_DELETE(s_Job, kMemTexture);
        s_Job = nullptr;
    }

    // The size of what the device draws into now: its active colour target, else its back buffer.
    bool CurrentTargetSize(GfxDevice& device, int32_t& width, int32_t& height)
    {
        RenderSurfaceHandle surface = device.GetActiveRenderColorSurface(0);
        if (surface == nullptr)
            surface = device.GetBackBufferColorSurface();
        width = surface != nullptr ? surface->width : 0;
        height = surface != nullptr ? surface->height : 0;
        return width > 0 && height > 0;
    }

}

void RequestScreenCapture(const char* path)
{
    s_RequestedPath = path != nullptr ? path : "";
    s_Pending = !s_RequestedPath.empty();
}

bool HasScreenCaptureRequest()
{
    return s_Pending;
}

void PerformScreenCapture()
{
    if (!s_Pending)
        return;
    s_Pending = false;
    GfxDevice* device = GetGfxDevicePtr();
    int32_t width = 0, height = 0;
    if (device == nullptr || !CurrentTargetSize(*device, width, height))
    {
        s_Failed = true;
        ErrorString(kCaptureFailed);
        return;
    }
    // One store at a time: a second capture waits for the first file.
    WaitForStore();
    CaptureJob* job = ORVIX_NEW(CaptureJob, kMemTexture)(width, height);
    job->path = s_RequestedPath;
    if (!job->pixels.HasData() || job->pixels.rowBytes != width * 4 || !device->CaptureScreenshot(0, 0, width, height, job->pixels.data))
    {
        ORVIX_DELETE(job, kMemTexture);
        s_Failed = true;
        ErrorString(kCaptureFailed);
        return;
    }
    s_Job = job;
    s_JobStored.store(false);
    s_StoreThread = ORVIX_NEW(Thread, kMemThread)();
    s_StoreThread->SetName("OrvixScreenCapture");
    if (!s_StoreThread->Run(&StoreJob, job))
    {
        // The thread could not start: the store runs here rather than the capture being lost.
        StoreJob(job);
        const bool stored = s_JobStored.load();
        ORVIX_DELETE(s_StoreThread, kMemThread);
        s_StoreThread = nullptr;
        ORVIX_DELETE(s_Job, kMemTexture);
        s_Job = nullptr;
        s_Failed = s_Failed || !stored;
    }
}

bool FinishScreenCaptures()
{
    WaitForStore();
    if (s_Pending)
    {
        s_Pending = false;
        s_Failed = true;
        ErrorString(kCaptureFailed);
    }
    return !s_Failed;
}

bool StoreScreenCaptureImage(const uint8_t* rgba, int32_t width, int32_t height, const char* path)
{
    if (rgba == nullptr || width <= 0 || height <= 0 || path == nullptr || *path == '\0')
    {
        ErrorString(Format("%s: no image or no path", kStoreFailed));
        return false;
    }
    ImageBuffer rgb(width, height, kTexFormatRGB24, kMemTexture);
    if (!rgb.HasData())
    {
        ErrorString(Format("%s: no memory for the image", kStoreFailed));
        return false;
    }
    for (int32_t y = 0; y < height; ++y)
    {
        const uint8_t* from = rgba + size_t(y) * size_t(width) * 4;
        uint8_t* to = rgb.data + size_t(y) * size_t(rgb.rowBytes);
        for (int32_t x = 0; x < width; ++x, from += 4, to += 3)
        {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    // The writer starts at the last row, which is the screen's top.
    std::vector<uint8_t> png;
    if (!EncodeImageToPNG(rgb, png))
    {
        ErrorString(Format("%s: the image could not be encoded", kStoreFailed));
        return false;
    }
    std::string reason;
    if (!ReplaceLocalFile(path, png.data(), png.size(), reason))
    {
        ErrorString(Format("%s to '%s': %s", kStoreFailed, path, reason.c_str()));
        return false;
    }
    return true;
}

void ResetScreenCaptureForTests()
{
    WaitForStore();
    s_RequestedPath.clear();
    s_Pending = false;
    s_Failed = false;
}
