// The camera tests' world: the camera class on the game-object test environment, a recording
// device, a 640x480 screen, the render manager, and cameras on game objects.
#pragma once

#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ScreenManager.h"
#include "tests/Runtime/GfxDevice/Support/RecordingGfxDevice.h"

class GameObject;

class FixedScreenManager : public ScreenManager
{
public:
    int32_t GetWidth() override { return width; }
    int32_t GetHeight() override { return height; }
    int32_t width = 640;
    int32_t height = 480;
};

void EnsureCameraTestEnvironment();
// The camera's "OnPreCull", "OnPreRender" and "OnPostRender" messages go to the function while set.
void SetCameraMessageTrace(void (*trace)(const char* message));

struct CameraWorld
{
    CameraWorld();
    ~CameraWorld();
    CameraWorld(const CameraWorld&) = delete;
    CameraWorld& operator=(const CameraWorld&) = delete;

    GameObject& MakeObject(const char* name, const Vector3f& position);
    // A camera on a new game object at the position, looking down -z (its transform's forward is
    // +z in local space; the view flips it).
    Camera& MakeCamera(const Vector3f& position, float depth = 0.0f);

    RecordingGfxDevice* device = nullptr;
    FixedScreenManager screen;
    std::vector<GameObject*> objects;
};
