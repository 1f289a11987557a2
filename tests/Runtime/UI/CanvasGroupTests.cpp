// Canvas groups: the alpha setter's clamping and change notice, how groups combine into the
// inherited alpha of renderers and canvases, the default UI material, and the rect-transform
// utilities' point tests and pixel snapping.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/DefaultUIMaterial.h"
#include "Runtime/UI/RectTransformUtility.h"
#include "tests/Runtime/UI/UITestSupport.h"

namespace
{
using UI::CanvasGroup;

// The stored flags go in before the alpha, so the group already has its ignoreParents setting when
// SetAlpha runs. The component belongs to gameObject; the returned reference only lets a test
// change it later.
CanvasGroup& AddGroup(GameObject& gameObject, float alpha, bool ignoreParents = false)
{
    CanvasGroup& group = *static_cast<CanvasGroup*>(AddComponent(gameObject, CanvasGroup::kClassID, nullptr, nullptr));
    group.SetStoredFlags(true, true, ignoreParents);
    group.SetAlpha(alpha);
    return group;
}

// Looks up the alpha the canvas recorded for this renderer, using the entry index in the
// renderer's main instruction. Every caller runs world.Frame() first, because the value read is
// the one in the canvas's render data and not one worked out on the spot.
float EntryAlpha(UI::Canvas& canvas, UI::CanvasRenderer& renderer)
{
    return canvas.GetRenderData().entries[size_t(renderer.GetMainInstruction().entryIndex)].inheritedAlpha;
}

TEST(CanvasGroupTest, SetAlphaClampsAndNotifiesOnlyWhenTheUnclampedValueDiffers)
{
    UIWorld world;
    UI::Canvas& canvas = world.MakeCanvas("canvas", UI::kScreenSpaceOverlay);
    GameObject& holder = world.MakeRectObject("group", &canvas.GetGameObject());
    UI::CanvasRenderer& renderer = world.MakeQuad("quad", &holder, Rectf(0, 0, 10, 10), &world.MakeMaterial());
    CanvasGroup& group = AddGroup(holder, 1.0f);
    // The frame uses up the dirt left by building the scene. The assertion after it makes sure
    // that a bit seen later comes from SetAlpha.
    world.Frame();
    ASSERT_EQ(renderer.GetDirty(), 0);

    struct Case
    {
        float value;
        float stored;
        bool notifies;
    };
    // The order of the rows matters, as each starts from the alpha the row before it stored. The
    // first 1.5 meets a stored 0 and the second a stored 1; both notify, though the second leaves
    // the stored value at 1. That is the difference between comparing the raw value and comparing
    // the clamped one: 1.0 against a stored 1 stays silent.
    const Case cases[] = { { -0.5f, 0.0f, true }, { 0.0f, 0.0f, false }, { 1.5f, 1.0f, true }, { 1.5f, 1.0f, true }, { 1.0f, 1.0f, false },
        { 0.25f, 0.25f, true } };
    for (const Case& c : cases)
    {
        group.SetAlpha(c.value);
        EXPECT_EQ(group.GetAlpha(), c.stored) << c.value;
        EXPECT_EQ((renderer.GetDirty() & UI::kInheritedAlphaDirty) != 0, c.notifies) << c.value;
        // Clears the renderer's dirty bits between rows. Without it the notice from -0.5 would
        // still be set when the silent 0.0 row is checked.
        world.Frame();
    }
    EXPECT_FLOAT_EQ(EntryAlpha(canvas, renderer), 0.25f);
}

TEST(CanvasGroupTest, NestedGroupsMultiplyUntilOneIgnoresItsParents)
{
    UIWorld world;
    UI::Canvas& canvas = world.MakeCanvas("canvas", UI::kScreenSpaceOverlay);
    GameObject& outer = world.MakeRectObject("outer", &canvas.GetGameObject());
    GameObject& inner = world.MakeRectObject("inner", &outer);
    UI::CanvasRenderer& renderer = world.MakeQuad("quad", &inner, Rectf(0, 0, 10, 10), &world.MakeMaterial());
    AddGroup(outer, 0.5f);
    CanvasGroup& innerGroup = AddGroup(inner, 0.5f);
    world.Frame();
    // Both groups count: 0.5 x 0.5 = 0.25.
    EXPECT_FLOAT_EQ(EntryAlpha(canvas, renderer), 0.25f);

    // The third flag makes the inner group ignore its parents, so its own 0.5 is all that remains.
    // The notice is sent by hand before the frame that has to pick the change up.
    innerGroup.SetStoredFlags(true, true, true);
    innerGroup.NotifyGroupChanged();
    world.Frame();
    EXPECT_FLOAT_EQ(EntryAlpha(canvas, renderer), 0.5f);

    // A disabled group counts for nothing, and disabling it tells the subtree.
    innerGroup.SetEnabled(false);
    // The dirty bit has to be checked here, since the alpha is 0.5 both before and after the group
    // is disabled and could not show that anyone was told.
    EXPECT_NE(renderer.GetDirty() & UI::kInheritedAlphaDirty, 0);
    world.Frame();
    // If the disabled group still multiplied, this would be 0.25; if it still cut off its parents,
    // it would be 1.
    EXPECT_FLOAT_EQ(EntryAlpha(canvas, renderer), 0.5f) << "the outer group alone";
}

TEST(CanvasGroupTest, AGroupOnTheCanvasObjectIsTheCanvasesNotItsRenderers)
{
    UIWorld world;
    UI::Canvas& canvas = world.MakeCanvas("canvas", UI::kScreenSpaceOverlay);
    UI::CanvasRenderer& renderer = world.MakeQuad("quad", &canvas.GetGameObject(), Rectf(0, 0, 10, 10), &world.MakeMaterial());
    AddGroup(canvas.GetGameObject(), 0.5f);
    world.Frame();
    // The renderer's entry stays at 1 while the canvas carries the 0.5, so the group's factor is
    // not counted in both places.
    EXPECT_EQ(EntryAlpha(canvas, renderer), 1.0f);
    EXPECT_FLOAT_EQ(canvas.GetInheritedAlpha(), 0.5f);

    // A nested canvas starts from its parent's alpha; a group ignoring its parents drops it.
    UI::Canvas& nested = world.MakeCanvas("nested", UI::kWorldSpace, &canvas.GetGameObject());
    CanvasGroup& nestedGroup = AddGroup(nested.GetGameObject(), 0.5f);
    // 0.5 from the parent canvas times 0.5 from the nested group. No frame runs in between, so
    // GetInheritedAlpha has to reflect the groups as they stand at the call.
    EXPECT_FLOAT_EQ(nested.GetInheritedAlpha(), 0.25f);
    nestedGroup.SetStoredFlags(true, true, true);
    EXPECT_FLOAT_EQ(nested.GetInheritedAlpha(), 0.5f);
}

TEST(CanvasGroupTest, ReparentingAGroupTellsItsNewSubtree)
{
    UIWorld world;
    UI::Canvas& canvas = world.MakeCanvas("canvas", UI::kScreenSpaceOverlay);
    GameObject& holder = world.MakeRectObject("group", &canvas.GetGameObject());
    UI::CanvasRenderer& renderer = world.MakeQuad("quad", &holder, Rectf(0, 0, 10, 10), &world.MakeMaterial());
    AddGroup(holder, 0.5f);
    GameObject& other = world.MakeRectObject("other", &canvas.GetGameObject());
    world.Frame();
    ASSERT_EQ(renderer.GetDirty(), 0);
    // The new parent has no group, so the inherited alpha is 0.5 before and after the move. The
    // notice must come from the reparenting itself, not from a changed value.
    static_cast<Transform*>(holder.GetTransformPtr())->SetParent(static_cast<Transform*>(other.GetTransformPtr()), kLocalPositionStays);
    EXPECT_NE(renderer.GetDirty() & UI::kInheritedAlphaDirty, 0);
}

TEST(DefaultUIMaterialTest, IsMadeOnceHiddenAndNamed)
{
    UIWorld world;
    Orvix::Material* material = UI::GetDefaultUIMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetHideFlags(), 61u);
    EXPECT_STREQ(material->GetName(), "Default UI Material");
    EXPECT_EQ(UI::GetDefaultUIMaterial(), material);
    // Once destroyed, the next call makes it anew.
    DestroySingleObject(material);
    Orvix::Material* remade = UI::GetDefaultUIMaterial();
    ASSERT_NE(remade, nullptr);
    EXPECT_STREQ(remade->GetName(), "Default UI Material");
    // The test destroys the second material too, so it does not outlive the test.
    DestroySingleObject(remade);
}

// An overlay canvas at scale 1 on the test screen, with an element rectangle of 100 x 50 at the
// canvas origin.
struct OverlayRect
{
    // With anchors and pivot at 0, the position is the rectangle's lower corner: it covers x 20 to
    // 120 and y 10 to 60. The element has no parent, so canvas settings do not move it.
    OverlayRect()
    {
        canvas = &world.MakeCanvas("canvas", UI::kScreenSpaceOverlay);
        world.Frame();
        GameObject& element = world.MakeRectObject("element", nullptr);
        rect = &RectOf(element);
        rect->SetAnchorMin(Vector2f(0, 0));
        rect->SetAnchorMax(Vector2f(0, 0));
        rect->SetPivot(Vector2f(0, 0));
        rect->SetSizeDelta(Vector2f(100, 50));
        rect->SetPosition(Vector3f(20, 10, 0));
    }
    UIWorld world;
    UI::Canvas* canvas = nullptr;
    UI::RectTransform* rect = nullptr;
};

TEST(RectTransformUtilityTest, AnOverlayRectangleContainsItsEdgesAndNothingBeyond)
{
    OverlayRect f;
    struct Case
    {
        Vector2f point;
        bool inside;
    };
    // The inside points include both extreme corners and points on the left and top edges, so the
    // maximum edges count as inside as well. The outside points miss an edge by only 0.01.
    const Case cases[] = { { Vector2f(50, 30), true }, { Vector2f(20, 10), true }, { Vector2f(120, 60), true }, { Vector2f(20, 40), true },
        { Vector2f(70, 60), true }, { Vector2f(19.99f, 30), false }, { Vector2f(120.01f, 30), false }, { Vector2f(50, 60.01f), false },
        { Vector2f(50, 9.99f), false } };
    for (const Case& c : cases)
        EXPECT_EQ(UI::RectangleContainsScreenPoint(c.point, f.rect, nullptr), c.inside) << c.point.x << ", " << c.point.y;
    // The point is one that passed above, so only the null rectangle can make this false.
    EXPECT_FALSE(UI::RectangleContainsScreenPoint(Vector2f(50, 30), nullptr, nullptr));
}

TEST(RectTransformUtilityTest, WithACameraTheRayMustHitTheRectangle)
{
    UIWorld world;
    Camera& camera = world.MakeCamera(Vector3f(0, 0, -10));
    GameObject& element = world.MakeRectObject("element", nullptr);
    UI::RectTransform& rect = RectOf(element);
    rect.SetSizeDelta(Vector2f(4, 4));
    // The screen centre looks straight at the rectangle around the origin; a corner misses it.
    const float cx = float(world.screen.GetWidth()) / 2.0f, cy = float(world.screen.GetHeight()) / 2.0f;
    EXPECT_TRUE(UI::RectangleContainsScreenPoint(Vector2f(cx, cy), &rect, &camera));
    EXPECT_FALSE(UI::RectangleContainsScreenPoint(Vector2f(1, 1), &rect, &camera));
}

TEST(RectTransformUtilityTest, PixelAdjustSnapsScreenCanvasesAndLeavesTheRestAlone)
{
    OverlayRect f;
    // At scale 2 a pixel is half a canvas unit, which is the step the snapping below works in.
    f.canvas->SetScaleFactor(2.0f);
    f.world.Frame();
    GameObject& element = f.world.MakeRectObject("snapped", &f.canvas->GetGameObject());
    Transform& transform = *static_cast<Transform*>(element.GetTransformPtr());
    transform.SetLocalPosition(Vector3f(0, 0, 0));
    // The point lands on canvas x 10.3 beside a canvas rectangle whose x is a whole multiple of a
    // half: 2 x 10.3 + 0.5 floors to 21, half of which is 10.5.
    const Rectf canvasRect = RectOf(f.canvas->GetGameObject()).GetRect();
    // Shifts the input by the canvas rectangle's offset from the half-unit grid. For a canvas x of
    // -80.25, fmod keeps the sign and gives -0.25, so x becomes 10.55; for -80 it stays 10.3.
    const float x = 10.3f - std::fmod(canvasRect.x, 0.5f);
    const Vector2f snapped = UI::PixelAdjustPoint(Vector2f(x, 0.2f), &transform, f.canvas);
    // Takes the same shift off again, so 10.5 is expected wherever the canvas rectangle starts.
    EXPECT_NEAR(snapped.x - (x - 10.3f), 10.5f, 1e-4f);

    // Neither coordinate is a multiple of 0.5, so a snap on an aligned grid would show, giving
    // 10.5 and 4.5.
    const Vector2f input(10.3f, 4.7f);
    const Vector2f unchanged[] = { UI::PixelAdjustPoint(input, nullptr, f.canvas), UI::PixelAdjustPoint(input, &transform, nullptr) };
    for (const Vector2f& v : unchanged)
        EXPECT_EQ(v, input);

    // A world canvas, a scale factor of 0 and a mapping that cannot be undone return the input.
    UI::Canvas& worldCanvas = f.world.MakeCanvas("world", UI::kWorldSpace);
    GameObject& worldElement = f.world.MakeRectObject("in world", &worldCanvas.GetGameObject());
    EXPECT_EQ(UI::PixelAdjustPoint(input, static_cast<Transform*>(worldElement.GetTransformPtr()), &worldCanvas), input);
    // The zero scale stays on the transform, so this case has to follow the ones that need a
    // usable mapping.
    transform.SetLocalScale(Vector3f(0, 0, 0));
    const Vector2f singular = UI::PixelAdjustPoint(input, &transform, f.canvas);
    EXPECT_EQ(singular, input) << "a flattened element has no inverse mapping";
    EXPECT_FALSE(std::isnan(singular.x));

    // A null rectangle gives an empty result, while a null canvas gives the rectangle's own
    // unadjusted one.
    EXPECT_EQ(UI::PixelAdjustRect(nullptr, f.canvas), Rectf(0, 0, 0, 0));
    EXPECT_EQ(UI::PixelAdjustRect(f.rect, nullptr), f.rect->GetRect());
}
} // namespace
