// Canvases: their defaults, what nested canvases inherit, override sorting, the driven rect
// transform of overlay and camera canvases, placement in front of a camera, re-parenting when a
// canvas is disabled, and the root list's order.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/Rendering/CanvasRendering.h"
#include "Runtime/UI/CanvasManager.h"
#include "tests/Runtime/UI/UITestSupport.h"

using UI::Canvas;

namespace
{
TEST(CanvasTest, ANewCanvasIsAWorldCanvasAtItsDefaults)
{
    // The world must exist before any canvas is made, because its constructor creates the canvas
    // manager that canvases are listed in. Its destructor removes the objects made through it, so
    // a test needs no cleanup of its own.
    UIWorld world;
    Canvas& canvas = world.MakeCanvas("canvas", UI::kWorldSpace);
    EXPECT_EQ(canvas.GetRenderMode(), UI::kWorldSpace);
    EXPECT_EQ(canvas.GetPlaneDistance(), 100.0f);
    EXPECT_EQ(canvas.GetScaleFactor(), 1.0f);
    EXPECT_EQ(canvas.GetReferencePixelsPerUnit(), 100.0f);
    EXPECT_TRUE(canvas.GetReceivesEvents());
    EXPECT_FALSE(canvas.GetPixelPerfect());
    EXPECT_EQ(canvas.GetSortingOrder(), 0);
    EXPECT_TRUE(canvas.IsRootCanvas());
    EXPECT_EQ(canvas.GetRenderOrder(), 0);
    // A world canvas leaves its rect transform to the scene.
    EXPECT_EQ(RectOf(canvas).GetDrivenByObject(), 0);
}

// Each inherited value is set on the root to something other than the default (2 for 1, 50 for
// 100, 7 for 0, true for false), so a nested canvas that answered from its own fields would fail.
TEST(CanvasTest, ANestedCanvasReportsItsRootsModeScaleAndSortingAndItsParentsPixelPerfect)
{
    UIWorld world;
    Canvas& root = world.MakeCanvas("root", UI::kScreenSpaceOverlay);
    root.SetScaleFactor(2.0f);
    root.SetReferencePixelsPerUnit(50.0f);
    root.SetSortingOrder(7);
    root.SetPixelPerfect(true);
    // It is asked for as a world canvas, yet line by line below it reports the root's overlay
    // mode: the mode given to a nested canvas has no effect on what it reports while it has a
    // parent canvas.
    Canvas& nested = world.MakeCanvas("nested", UI::kWorldSpace, &root.GetGameObject());
    ASSERT_EQ(nested.GetParentCanvas(), &root);
    ASSERT_EQ(root.GetNestedCanvases().size(), 1u);

    EXPECT_EQ(nested.GetRenderMode(), UI::kScreenSpaceOverlay);
    EXPECT_EQ(nested.GetScaleFactor(), 2.0f);
    EXPECT_EQ(nested.GetReferencePixelsPerUnit(), 50.0f);
    EXPECT_EQ(nested.GetSortingOrder(), 7);
    EXPECT_TRUE(nested.GetPixelPerfect());
    // The nested canvas was never given a pixel-perfect setting, so its own value is still the
    // default false while the root's is true.
    nested.SetOverridePixelPerfect(true);
    EXPECT_FALSE(nested.GetPixelPerfect()) << "an overriding canvas uses its own setting";

    // Sorting changes of a nested canvas that does not override sorting are ignored.
    nested.SetSortingOrder(3);
    EXPECT_EQ(nested.GetSortingOrder(), 7);
    EXPECT_EQ(UI::GetCanvasManager().GetRootCanvases().size(), 1u);

    // Override sorting moves it from its parent's list among the roots, and back.
    nested.SetOverrideSorting(true);
    EXPECT_TRUE(root.GetNestedCanvases().empty());
    EXPECT_EQ(UI::GetCanvasManager().GetRootCanvases().size(), 2u);
    nested.SetSortingOrder(3);
    // The order 3 set before overriding was dropped, so it has to be set again here before it can
    // be read back.
    EXPECT_EQ(nested.GetSortingOrder(), 3);
    EXPECT_EQ(UI::GetCanvasManager().GetRenderOrder(nested), 0) << "order 3 draws before order 7";
    // Once overriding ends, the nested canvas reports the root's 7 again, although 3 was accepted
    // a moment ago.
    nested.SetOverrideSorting(false);
    EXPECT_EQ(root.GetNestedCanvases().size(), 1u);
    EXPECT_EQ(UI::GetCanvasManager().GetRootCanvases().size(), 1u);
    EXPECT_EQ(nested.GetSortingOrder(), 7);
}

TEST(CanvasTest, AnOverlayCanvasDrivesItsRectTransformToTheScreenAtItsScale)
{
    UIWorld world;
    world.screen.width = 1024;
    world.screen.height = 768;
    Canvas& canvas = world.MakeCanvas("overlay", UI::kScreenSpaceOverlay);
    UI::RectTransform& rect = RectOf(canvas);
    // The rotation is disturbed first, so that the identity expected below shows that driving
    // resets it and does not merely leave a default alone.
    rect.SetLocalRotation(Quaternionf(0.0f, 0.7071068f, 0.0f, 0.7071068f));
    canvas.SetScaleFactor(2.0f);

    // The size is the screen divided by the scale: 1024 / 2 = 512 and 768 / 2 = 384. No update is
    // called before this point, so making the canvas and setting its scale must already have
    // driven the transform.
    EXPECT_EQ(rect.GetSizeDelta().x, 512.0f);
    EXPECT_EQ(rect.GetSizeDelta().y, 384.0f);
    EXPECT_EQ(rect.GetLocalScale(), Vector3f(2.0f, 2.0f, 2.0f));
    // The position is half the screen in pixels and does not depend on the scale; it equals the
    // size here because the scale is 2. With anchors at 0 and the pivot in the middle, a width of
    // 512 scaled by 2 reaches 512 to each side of x = 512, which is 0 to 1024.
    EXPECT_EQ(rect.GetAnchoredPosition().x, 512.0f);
    EXPECT_EQ(rect.GetAnchoredPosition().y, 384.0f);
    EXPECT_EQ(rect.GetAnchorMin().x, 0.0f);
    EXPECT_EQ(rect.GetAnchorMax().y, 0.0f);
    EXPECT_EQ(rect.GetPivot().x, 0.5f);
    const Quaternionf q = rect.GetLocalRotation();
    EXPECT_TRUE(q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f);
    EXPECT_EQ(rect.GetDrivenByObject(), canvas.GetInstanceID());
    EXPECT_EQ(rect.GetDrivenProperties(), UI::RectTransform::kDriveAllProperties);

    // Turned into a world canvas, it lets its rect transform go.
    canvas.SetRenderMode(UI::kWorldSpace);
    canvas.UpdateCanvasRectTransform(false);
    EXPECT_EQ(rect.GetDrivenByObject(), 0);
}

TEST(CanvasTest, ACameraCanvasIsScaledToItsCameraAndPlacedInFrontOfIt)
{
    UIWorld world;
    world.screen.width = 1024;
    world.screen.height = 768;
    Camera& camera = world.MakeCamera(Vector3f(1.0f, 2.0f, 3.0f));
    camera.SetFieldOfView(60.0f);
    Canvas& canvas = world.MakeCanvas("camera canvas", UI::kScreenSpaceCamera);
    canvas.SetCamera(&camera);
    canvas.SetScaleFactor(1.5f);
    canvas.UpdateCanvasRectTransform(true);

    // The view height at the plane distance, divided by the screen height, gives world units per
    // pixel, and the scale factor multiplies that. Half of the 60 degree field of view is 30, so 2
    // * 100 * tan(30) is about 115.47; over 768 pixels that is about 0.1504, and times 1.5 about
    // 0.2255.
    const float expected = 2.0f * 100.0f * std::tan(30.0f * float(kPI) / 180.0f) / 768.0f * 1.5f;
    const Vector3f scale = RectOf(canvas).GetLocalScale();
    EXPECT_NEAR(scale.x, expected, 1e-6f);
    EXPECT_NEAR(scale.z, expected, 1e-6f);
    EXPECT_EQ(RectOf(canvas).GetSizeDelta().x, 1024.0f / 1.5f);
    // The camera is not rotated and looks along +z, so the default plane distance of 100 is added
    // to its z alone: 3 + 100 = 103.
    const Vector3f position = RectOf(canvas).GetPosition();
    EXPECT_NEAR(position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(position.y, 2.0f, 1e-4f);
    EXPECT_NEAR(position.z, 103.0f, 1e-4f);

    // Without a camera it behaves as an overlay.
    canvas.SetCamera(nullptr);
    EXPECT_EQ(canvas.GetRenderMode(), UI::kScreenSpaceOverlay);
}

// The camera sits on a child of the canvas, so moving the canvas in front of it would carry the
// camera along and the two could never settle.
TEST(CanvasTest, ACanvasCarryingItsOwnCameraIsNotMovedInFrontOfIt)
{
    UIWorld world;
    Canvas& canvas = world.MakeCanvas("carrier", UI::kScreenSpaceCamera);
    RectOf(canvas).SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    GameObject& child = world.MakeRectObject("camera", &canvas.GetGameObject());
    // The component is added by hand because MakeCamera puts its camera on a parentless object,
    // and this case needs one below the canvas.
    Camera& camera = *static_cast<Camera*>(AddComponent(child, Camera::kClassID, nullptr, nullptr));
    canvas.SetCamera(&camera);
    canvas.PlaceInFrontOfCamera();
    EXPECT_EQ(RectOf(canvas).GetPosition(), Vector3f(5.0f, 0.0f, 0.0f));
}

TEST(CanvasTest, DisablingACanvasHandsItsNestedCanvasesToTheNextCanvasAbove)
{
    UIWorld world;
    Canvas& top = world.MakeCanvas("top", UI::kScreenSpaceOverlay);
    Canvas& middle = world.MakeCanvas("middle", UI::kWorldSpace, &top.GetGameObject());
    Canvas& inner = world.MakeCanvas("inner", UI::kWorldSpace, &middle.GetGameObject());
    ASSERT_EQ(inner.GetParentCanvas(), &middle);

    middle.SetEnabled(false);
    EXPECT_EQ(inner.GetParentCanvas(), &top);
    // The count stays 1 because the disabled canvas left the list as its nested canvas entered it.
    EXPECT_EQ(top.GetNestedCanvases().size(), 1u);
    EXPECT_EQ(top.GetNestedCanvases()[0], &inner);

    // With both canvases above it disabled, the innermost one has no canvas left to hang from and
    // becomes a root, first in render order.
    top.SetEnabled(false);
    EXPECT_TRUE(inner.IsRootCanvas());
    EXPECT_EQ(UI::GetCanvasManager().GetRenderOrder(inner), 0);

    // Enabling the two again from the top down must undo both steps: the middle canvas takes the
    // inner one back from the top, and a single root remains.
    top.SetEnabled(true);
    middle.SetEnabled(true);
    EXPECT_EQ(inner.GetParentCanvas(), &middle);
    EXPECT_EQ(UI::GetCanvasManager().GetRootCanvases().size(), 1u);
}

TEST(CanvasManagerTest, OverlaysDrawByOrderAndEqualOrdersInTheOrderTheyCame)
{
    UIWorld world;
    Canvas& five = world.MakeCanvas("five", UI::kScreenSpaceOverlay);
    five.SetSortingOrder(5);
    Canvas& minusThree = world.MakeCanvas("minus three", UI::kScreenSpaceOverlay);
    minusThree.SetSortingOrder(-3);
    Canvas& laterFive = world.MakeCanvas("later five", UI::kScreenSpaceOverlay);
    // The order is set while the canvas is disabled, so this covers a canvas that becomes active
    // already carrying its order, where the other two change theirs while active.
    laterFive.SetEnabled(false);
    laterFive.SetSortingOrder(5);
    laterFive.SetEnabled(true);
    // SortRootCanvases is not called here: the list has to be in order from the changes alone.
    // Order -3 comes first, and of the two fives the one that was there earlier comes first.
    const std::vector<Canvas*>& roots = UI::GetCanvasManager().GetRootCanvases();
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0], &minusThree);
    EXPECT_EQ(roots[1], &five);
    EXPECT_EQ(roots[2], &laterFive);
}

// The canvases are made in an order that mixes the modes, so creation order cannot pass for the
// sorted one. They share sorting order 0, which leaves the plane distance to decide between the
// two camera canvases.
TEST(CanvasManagerTest, SortingTheRootsOrdersByModeThenOrderOrDistanceAndKeepsWorldCanvasesInPlace)
{
    UIWorld world;
    Camera& camera = world.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    Canvas& worldA = world.MakeCanvas("world a", UI::kWorldSpace);
    Canvas& near = world.MakeCanvas("near", UI::kScreenSpaceCamera);
    near.SetCamera(&camera);
    near.SetPlaneDistance(10.0f);
    Canvas& overlay = world.MakeCanvas("overlay", UI::kScreenSpaceOverlay);
    Canvas& worldB = world.MakeCanvas("world b", UI::kWorldSpace);
    Canvas& far = world.MakeCanvas("far", UI::kScreenSpaceCamera);
    far.SetCamera(&camera);
    far.SetPlaneDistance(50.0f);
    UI::CanvasManager& manager = UI::GetCanvasManager();
    manager.SortRootCanvases();
    // Overlays come first, then camera canvases from far to near (50 before 10), then world
    // canvases in the order they were made.
    const std::vector<Canvas*> expected = {&overlay, &far, &near, &worldA, &worldB};
    EXPECT_EQ(manager.GetRootCanvases(), expected);
    // Sorting again changes nothing: the key is a total order.
    manager.SortRootCanvases();
    EXPECT_EQ(manager.GetRootCanvases(), expected);
}
} // namespace

namespace
{
TEST(CanvasManagerTest, TheFrameStepsActOnlyWhileTheManagerExists)
{
    UIWorld world;
    // The origin differs from the screen's 0, 0, so it can be told whether the overlay step
    // touched the viewport.
    const RectInt kElsewhere{ 1, 2, 3, 4 };
    world.device->SetViewport(kElsewhere);
    UI::DestroyCanvasManager();
    ASSERT_EQ(UI::GetCanvasManagerPtr(), nullptr);
    RenderOverlayCanvases(*world.device);
    const RectInt untouched = world.device->GetViewport();
    EXPECT_EQ(untouched.x, kElsewhere.x);
    EXPECT_EQ(untouched.width, kElsewhere.width);

    UI::CreateCanvasManager();
    // No canvas was made in this world, so setting the viewport to the full screen depends on the
    // manager being there and not on anything to draw.
    RenderOverlayCanvases(*world.device);
    const RectInt screen = world.device->GetViewport();
    EXPECT_EQ(screen.x, 0);
    EXPECT_EQ(screen.y, 0);
    EXPECT_EQ(screen.width, world.screen.GetWidth());
    EXPECT_EQ(screen.height, world.screen.GetHeight());
}
} // namespace
