// The UI tests' world: the real canvas, canvas renderer, camera, mesh and shader classes on the
// game-object test environment, a recording device, a fixed screen, a job scheduler with a chosen
// number of workers, and canvases and quad elements made on game objects with rect transforms.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/UI/Canvas.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"

class GameObject;
class Mesh;
class Shader;
namespace Orvix
{
class Material;
}
namespace UI
{
class CanvasRenderer;
class RectTransform;
}

void EnsureUITestEnvironment();

struct UIWorld
{
    // workers < 0: no job scheduler (the jobs run where they are scheduled).
    explicit UIWorld(int32_t workers = 2, bool recordingDevice = true);
    ~UIWorld();
    UIWorld(const UIWorld&) = delete;
    UIWorld& operator=(const UIWorld&) = delete;

    GameObject& MakeRectObject(const char* name, GameObject* parent);
    UI::Canvas& MakeCanvas(const char* name, UI::RenderMode mode, GameObject* parent = nullptr);
    // An element whose quad covers the rectangle (canvas units, z 0) with one material.
    UI::CanvasRenderer& MakeQuad(const char* name, GameObject* parent, const Rectf& rect, Orvix::Material* material,
        ColorRGBA32 vertexColor = ColorRGBA32(255, 255, 255, 255));
    // A mesh of count quads side by side, each size x size, starting at origin.
    Mesh& MakeQuadMesh(const Rectf& rect, ColorRGBA32 vertexColor, int32_t quads = 1);
    Orvix::Material& MakeMaterial();
    Camera& MakeCamera(const Vector3f& position);

    // The UI's part of a frame through the canvas manager's frame steps, in the player loop's order,
    // the job completion before the camera canvases and the overlays after the (absent) cameras.
    void Frame();

    RecordingGfxDevice* device = nullptr;
    FixedScreenManager screen;
    std::vector<GameObject*> roots;
    std::vector<::Object*> assets;
    Shader* shader = nullptr;
};

UI::RectTransform& RectOf(GameObject& gameObject);
UI::RectTransform& RectOf(Component& component);
