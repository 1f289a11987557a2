// Camera frames adopted into engine textures.
#include "Runtime/Textures/CameraTexture.h"

#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

// Notes the frame's handle, the current frame number and a running count in the record, then
// registers the handle under the engine texture's ID.
void CameraFrameArrived(intptr_t nativeTexture, void* userData)
{
    CameraTexture* record = static_cast<CameraTexture*>(userData);
    if (record == nullptr)
        return;
    record->nativeTexture = nativeTexture;
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the number counts up by itself, so the starting -1 becomes 0.
    record->updatedFrame = time != nullptr ? time->GetFrameCount() : record->updatedFrame + 1;
    ++record->updateCount;
    GfxDevice* device = GetGfxDevicePtr();
    if (record->texture == nullptr || device == nullptr || nativeTexture == 0)
        return;
    device->RegisterNativeTexture(record->texture->GetTextureID(), nativeTexture, kTexDim2D);
}
