// Tests of the render manager's cameras: their lists and order, rendering with cameras that leave
// during the pass, batch mode's bounds-only step, window-size changes, and the queue of device
// objects released at clean-up.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Rendering/RenderCameras.h"
#include "tests/Runtime/Camera/SceneTestRenderer.h"
#include "tests/Support/LogCapture.h"

namespace
{
    std::vector<std::string> s_Trace;

    class TracingCamera : public RenderCamera
    {
    public:
        TracingCamera(const char* name, float depth, bool offscreen) : m_Name(name), m_Depth(depth), m_Offscreen(offscreen) {}
        float GetDepth() const override { return m_Depth; }
        bool IsOffscreen() const override { return m_Offscreen; }
        bool IsCameraEnabled() const override { return enabled; }
        uint32_t GetTargetDisplayIndex() const override { return display; }
        void Cull()
        {
            if (onCull)
                onCull();
        }
        void Render(int32_t renderFlags)
        {
            s_Trace.push_back("render " + m_Name + " " + std::to_string(renderFlags));
            if (onRender)
                onRender();
        }
        bool UsesTargetSurface(RenderSurfaceHandle h) const override { return h != nullptr && h == surface; }
        void ResetTargetToBackBuffer() override { s_Trace.push_back("back buffer " + m_Name); }
        void WindowSizeHasChanged() override
        {
            s_Trace.push_back("resize " + m_Name);
            if (onResize)
                onResize();
        }

        std::function<void()> onCull;
        std::function<void()> onRender;
        std::function<void()> onResize;
        bool enabled = true;
        uint32_t display = 0;
        RenderSurfaceHandle surface = nullptr;

    private:
        std::string m_Name;
        float m_Depth;
        bool m_Offscreen;
    };

    // The walks' steps for the tracing cameras, in place of a camera component's cull and render.
    const CameraWalkSteps kTracingSteps = {
        [](RenderCamera& camera, CullOutput&) { static_cast<TracingCamera&>(camera).Cull(); },
        [](RenderCamera& camera, CullOutput&, ShaderPassContext&, int32_t renderFlags) { static_cast<TracingCamera&>(camera).Render(renderFlags); },
    };

    class RenderManagerCameraTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            s_Trace.clear();
            DestroyRendererScene();
        }
        void TearDown() override { DestroyRendererScene(); }

        RenderManager m_Manager;
    };
}

TEST_F(RenderManagerCameraTest, CamerasRenderByDepthInTheirOwnList)
{
    TracingCamera main("main", 0.0f, false);
    TracingCamera overlay("overlay", 5.0f, false);
    TracingCamera background("background", -1.0f, false);
    TracingCamera second("second", 0.0f, false);
    TracingCamera mirror("mirror", 2.0f, true);
    TracingCamera minimap("minimap", -3.0f, true);
    for (TracingCamera* camera : { &main, &overlay, &background, &second, &mirror, &minimap, &main })
        m_Manager.AddCamera(camera);
    m_Manager.AddCamera(nullptr);
    EXPECT_EQ(m_Manager.GetOnscreenCameras().size(), 4u);
    EXPECT_EQ(m_Manager.GetOffscreenCameras().size(), 2u);

    RenderOffscreenCameras(m_Manager, kTracingSteps);
    RenderCameras(m_Manager, kTracingSteps);
    // Adding main again moved it behind second, the other camera of its depth.
    EXPECT_EQ(s_Trace, (std::vector<std::string>{ "render minimap 2", "render mirror 2", "render background 2", "render second 2", "render main 2", "render overlay 2" }));

    s_Trace.clear();
    m_Manager.RemoveCamera(&main);
    m_Manager.RemoveCamera(&minimap);
    m_Manager.RemoveCamera(&main);
    RenderCameras(m_Manager, kTracingSteps);
    RenderOffscreenCameras(m_Manager, kTracingSteps);
    EXPECT_EQ(s_Trace, (std::vector<std::string>{ "render background 2", "render second 2", "render overlay 2", "render mirror 2" }));
    // With no on-screen camera left, removing the current one leaves none.
    m_Manager.RemoveCamera(&background);
    m_Manager.RemoveCamera(&second);
    m_Manager.SetCurrentCamera(&overlay);
    m_Manager.RemoveCamera(&overlay);
    EXPECT_EQ(m_Manager.GetCurrentCamera(), nullptr);
}

TEST_F(RenderManagerCameraTest, ChangesDuringThePassWaitUntilItEnds)
{
    TracingCamera first("first", 0.0f, false);
    TracingCamera second("second", 1.0f, false);
    TracingCamera third("third", 2.0f, false);
    TracingCamera late("late", -5.0f, false);
    TracingCamera other("other", 0.0f, false);
    other.display = 1;
    for (TracingCamera* camera : { &first, &second, &third, &other })
        m_Manager.AddCamera(camera);
    // A script disabling a later camera: it stays listed for the pass, is skipped as disabled,
    // and leaves afterwards. A camera added during the pass renders from the next pass on.
    first.onRender = [&] {
        second.enabled = false;
        m_Manager.RemoveCamera(&second);
        m_Manager.AddCamera(&late);
        EXPECT_EQ(m_Manager.GetOnscreenCameras().size(), 4u);
    };
    // Disabled during its own cull: culled, not rendered.
    third.onCull = [&] { third.enabled = false; };
    RenderCameras(m_Manager, kTracingSteps);
    EXPECT_EQ(s_Trace, (std::vector<std::string>{ "render first 2" }));
    EXPECT_EQ(m_Manager.GetOnscreenCameras(), (RenderManager::CameraArray{ &late, &first, &other, &third }));
    EXPECT_FALSE(m_Manager.IsInCameraLoop());

    // Three cameras of depths 0, -1, 0 added in that order: -1 first, then the two in order.
    s_Trace.clear();
    RenderManager ordered;
    TracingCamera a("a", 0.0f, false), b("b", -1.0f, false), c("c", 0.0f, false);
    for (TracingCamera* camera : { &a, &b, &c })
        ordered.AddCamera(camera);
    RenderCameras(ordered, kTracingSteps);
    EXPECT_EQ(s_Trace, (std::vector<std::string>{ "render b 2", "render a 2", "render c 2" }));

    // The same holds for the window-size message: a camera removed by an earlier one is not told.
    s_Trace.clear();
    TracingCamera target("target", 0.0f, true);
    for (TracingCamera* camera : { &late, &other, &third })
        m_Manager.RemoveCamera(camera);
    m_Manager.AddCamera(&second);
    m_Manager.AddCamera(&target);
    first.onResize = [&] { m_Manager.RemoveCamera(&second); };
    m_Manager.WindowSizeHasChanged();
    EXPECT_EQ(s_Trace, (std::vector<std::string>{ "resize first", "resize target" }));
    EXPECT_EQ(m_Manager.GetOnscreenCameras(), (RenderManager::CameraArray{ &first }));
}

TEST_F(RenderManagerCameraTest, ReleasingATargetTextureFallsBackToTheBackBuffer)
{
    RenderSurfaceBase surfaces[2] = {};
    TracingCamera mirror("mirror", 0.0f, true);
    TracingCamera other("other", 1.0f, true);
    mirror.surface = &surfaces[0];
    other.surface = &surfaces[1];
    m_Manager.AddCamera(&mirror);
    m_Manager.AddCamera(&other);
    LogCapture log;
    m_Manager.ReleasingRenderTexture(&surfaces[0]);
    EXPECT_EQ(s_Trace, std::vector<std::string>{ "back buffer mirror" });
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_TRUE(log.Contains("Releasing render texture that is set as Camera.targetTexture!"));
}

TEST_F(RenderManagerCameraTest, RenderingAndSkippingBothRefreshTheSceneBounds)
{
    RendererScene& scene = GetRendererScene();
    SceneTestRenderer box(&s_Trace, "box");
    const RendererScene::Handle handle = scene.InsertRenderer(box);
    s_Trace.clear();
    box.MoveTo(Vector3f(1.0f, 1.0f, 1.0f));
    scene.QueueBoundsUpdate(handle);
    scene.AddIntermediateRenderer(nullptr, new SceneTestRenderer());
    TracingCamera camera("camera", 0.0f, false);
    m_Manager.AddCamera(&camera);

    // Batch mode: bounds refreshed, nothing rendered, the frame's intermediate renderers dropped.
    m_Manager.SkipCameraRendering();
    EXPECT_EQ(s_Trace, std::vector<std::string>{ "bounds box" });
    EXPECT_EQ(scene.GetBounds(handle)->m_Center, Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(scene.GetNode(handle)->boundsDirty, 0);
    EXPECT_EQ(scene.GetIntermediateRenderers().GetCount(), 0u);

    // The frame's renderer update runs the queued renderers with those that waited; what it marks
    // dirty the cameras see refreshed first.
    static SceneTestRenderer* s_Box;
    static RendererHandle s_Handle;
    s_Box = &box;
    s_Handle = handle;
    s_Trace.clear();
    RendererScene::SetQueuedRendererUpdate([](int32_t mergePending) {
        s_Trace.push_back("update " + std::to_string(mergePending));
        s_Box->MoveTo(Vector3f(2.0f, 0.0f, 0.0f));
        GetRendererScene().QueueBoundsUpdate(s_Handle);
    });
    m_Manager.UpdateAllRenderers();
    EXPECT_EQ(scene.GetNode(handle)->boundsDirty, 1);
    RenderCameras(m_Manager, kTracingSteps);
    EXPECT_EQ(s_Trace, (std::vector<std::string>{ "update 1", "render camera 2" }));
    RendererScene::SetQueuedRendererUpdate(nullptr);
}

namespace
{
    std::vector<int> s_Released;
    void ReleaseTag(void* object)
    {
        s_Released.push_back(*static_cast<int*>(object));
    }
    int s_Chained = 3;
    void ReleaseAndQueueAnother(void* object)
    {
        ReleaseTag(object);
        QueueDeviceObjectRelease(&ReleaseTag, &s_Chained);
    }
}

TEST(PendingDeviceObjectsTest, QueuedObjectsAreReleasedOnceInOrder)
{
    s_Released.clear();
    ReleasePendingDeviceObjects();
    EXPECT_TRUE(s_Released.empty());

    int first = 1;
    int second = 2;
    QueueDeviceObjectRelease(&ReleaseTag, &first);
    QueueDeviceObjectRelease(&ReleaseAndQueueAnother, &second);
    QueueDeviceObjectRelease(nullptr, &first);
    EXPECT_EQ(GetPendingDeviceObjectCount(), 2u);
    // An object queued while releasing is released in the same call.
    ReleasePendingDeviceObjects();
    EXPECT_EQ(s_Released, (std::vector<int>{ 1, 2, 3 }));
    EXPECT_EQ(GetPendingDeviceObjectCount(), 0u);
    ReleasePendingDeviceObjects();
    EXPECT_EQ(s_Released.size(), 3u);
}
