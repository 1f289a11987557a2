// The render step of a frame, the immediate-mode GUI pass, the end of frame and the present.
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/IMGUIModule/IMGUIModule.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Loop/PlayerLoopSupport.h"
#include "Runtime/Rendering/CanvasRendering.h"
#include "Runtime/Rendering/GUIRepaintRendering.h"
#include "Runtime/Rendering/RenderCameras.h"
#include "Runtime/UI/CanvasManager.h"

namespace
{
    constexpr int32_t kStereoLeftEye = 0;
    constexpr int32_t kStereoRightEye = 1;
}
using PlayerLoopSupport::ReportMissing;

void PlayerRender()
{
    FrameTraceMark("PlayerRender");
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
    {
        ReportMissing("graphics device");
        return;
    }
    // A device that reports itself handled is usable again by its contract, so this ends.
    while (!device->IsValidState())
    {
        if (!device->HandleInvalidState())
        {
            LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            return;
        }
    }

    if (RenderManager* renderManager = GetRenderManagerPtr())
    {
        RenderOffscreenCameras(*device, *renderManager);
        RenderCameras(*device, *renderManager);
    }
    else
    {
        ReportMissing("render manager");
    }
    if (!device->IsInsideFrame())
        device->BeginFrame();
    ORVIX_FRAME_STEP(RenderOverlayCanvases(*device));

    ScreenManager* screen = GetScreenManagerPtr();
    if (screen != nullptr && screen->IsStereoRequested())
    {
        RenderIMGUI(*device);
        // Once per eye, the right eye's pass between the two target switches; the left eye stays the
        // target after the frame.
        device->SetStereoTarget(kStereoRightEye);
        RenderIMGUI(*device);
        device->SetStereoTarget(kStereoLeftEye);
    }
    else
    {
        RenderIMGUI(*device);
    }
    device->EndGeometryJobFrame();
}

void RenderIMGUI(GfxDevice& device)
{
    // The GUI's colours are authored for a linear target.
    const bool savedSRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    const GUIDrawList& draws = ORVIX_FRAME_STEP(IMGUIModule::Repaint());
    ORVIX_FRAME_STEP(DrawGUIRepaint(device, draws));
    device.SetSRGBWrite(savedSRGBWrite);
}

void EndOfFrame()
{
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->Update(kDelayedCallEndOfFrame);
    else
        ReportMissing("delayed call manager");
}

void PresentFrame()
{
    FrameTraceMark("PresentFrame");
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
    {
        ReportMissing("graphics device");
        return;
    }
    device->SetInvertProjectionMatrix(false);
    device->Present(nullptr);
    // Code that reads the record during the present has seen this frame's sums.
    GetFrameTimingStats() = FrameTimingStats();
}
