// The camera tests' world: the camera class on the game-object test environment, a recording
// device, a 640x480 screen, the render manager, and cameras on game objects.
#pragma once

#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/QualitySettings.h"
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

// A quality settings manager with one level, installed in the manager context while the scope
// lives; the one it replaced comes back after. The level starts with what the renderers read when
// there are no quality settings (4 pixel lights, no shadows, shadow resolution 1, 15 m shadow
// distance, no anti-aliasing, realtime reflection probes on), so a test sets only what it varies.
class ScopedQualityLevel
{
public:
    ScopedQualityLevel();
    ~ScopedQualityLevel();
    ScopedQualityLevel(const ScopedQualityLevel&) = delete;
    ScopedQualityLevel& operator=(const ScopedQualityLevel&) = delete;

    // The current level, which the renderers read.
    QualitySetting& Level() { return m_Settings.m_QualitySettings[0]; }
    QualitySettings& Settings() { return m_Settings; }

private:
    QualitySettings m_Settings;
    Object* m_Previous;
};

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
