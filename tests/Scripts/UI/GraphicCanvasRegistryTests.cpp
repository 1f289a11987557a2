// The graphic canvas registry: one entry per graphic and canvas, an empty list for canvases
// without graphics, and no entry kept for a destroyed canvas.
#include <gtest/gtest.h>

#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/UI/Core/GraphicCanvasRegistry.h"
#include "tests/Scripts/UI/UIScriptsTestEnvironment.h"

namespace UITests
{
    using OrvixEngine::UI::GraphicCanvasRegistry;

    // Drives the registry through its static calls with native canvases and a bare UI component,
    // so no drawing or rebuild pass takes part. MakeCanvas hands back the script object of a new
    // canvas, and the tests use that pointer as the key for registering, unregistering and looking
    // up. They keep using it after the native canvas is destroyed, which is how a stale entry is
    // reached. Entry counts are compared with one read earlier in the same test, not with fixed
    // numbers.
    struct PlainGraphic : OrvixEngine::UI::UIComponent
    {
        TARMIC_CLASS(PlainGraphic, OrvixEngine::UI::UIComponent, "UITests", "PlainGraphic")
    };
    TARMIC_REGISTER_CLASS("UITests.dll", PlainGraphic)

    class GraphicCanvasRegistryTest : public UIScriptTest
    {
    protected:
        // Returns the script object of the canvas and passes its game object back through the
        // reference, since the tests add their graphics to that object.
        OrvixEngine::Canvas* MakeCanvas(const char* name, GameObject*& object)
        {
            object = &MakeObject(name);
            return ScriptOf<OrvixEngine::Canvas>(AddComponent(*object, ::UI::Canvas::kClassID, nullptr, nullptr));
        }
    };

    TEST_F(GraphicCanvasRegistryTest, GraphicsAreListedOncePerCanvasAndEmptiedSetsStay)
    {
        GameObject* object = nullptr;
        OrvixEngine::Canvas* canvas = MakeCanvas("canvas", object);
        ASSERT_NE(canvas, nullptr);
        PlainGraphic* graphic = AddScriptAs<PlainGraphic>(*object);
        PlainGraphic* other = AddScriptAs<PlainGraphic>(*object);

        // Looked up before anything is registered, so this is the list for a canvas with no entry;
        // it is kept for the comparisons below.
        GraphicCanvasRegistry::GraphicSet* none = GraphicCanvasRegistry::GetGraphicsForCanvas(canvas);
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(none->get_Count(), 0);
        EXPECT_EQ(GraphicCanvasRegistry::GetGraphicsForCanvas(nullptr), none) << "the one shared empty list";

        // Of these four calls two count for the canvas: the repeat adds nothing, and the null
        // canvas gets no list of its own.
        GraphicCanvasRegistry::Register(canvas, graphic);
        GraphicCanvasRegistry::Register(canvas, graphic);
        GraphicCanvasRegistry::Register(canvas, other);
        GraphicCanvasRegistry::Register(nullptr, other);
        GraphicCanvasRegistry::GraphicSet* graphics = GraphicCanvasRegistry::GetGraphicsForCanvas(canvas);
        ASSERT_EQ(graphics->get_Count(), 2);
        EXPECT_EQ(graphics->get_Item(0), graphic);
        EXPECT_EQ(none->get_Count(), 0) << "the empty list stays empty";

        // Read while the canvas still lists two graphics, so an equal count afterwards shows that
        // taking out the last one keeps the entry.
        const int32_t canvases = GraphicCanvasRegistry::get_CanvasCount();
        GraphicCanvasRegistry::Unregister(canvas, graphic);
        GraphicCanvasRegistry::Unregister(canvas, other);
        EXPECT_EQ(GraphicCanvasRegistry::GetGraphicsForCanvas(canvas), graphics) << "the emptied set stays";
        EXPECT_EQ(graphics->get_Count(), 0);
        EXPECT_EQ(GraphicCanvasRegistry::get_CanvasCount(), canvases);
    }

    TEST_F(GraphicCanvasRegistryTest, DestroyedCanvasesLoseTheirSets)
    {
        GameObject* first = nullptr;
        GameObject* second = nullptr;
        OrvixEngine::Canvas* looked = MakeCanvas("looked up", first);
        OrvixEngine::Canvas* swept = MakeCanvas("swept", second);
        GraphicCanvasRegistry::Register(looked, AddScriptAs<PlainGraphic>(*first));
        GraphicCanvasRegistry::Register(swept, AddScriptAs<PlainGraphic>(*second));
        const int32_t before = GraphicCanvasRegistry::get_CanvasCount();

        // Only the native canvas goes; its script object still works as a key. The lookup itself
        // drops the entry.
        DestroySingleObject(static_cast<Object*>(looked->GetCachedPtr()));
        EXPECT_EQ(GraphicCanvasRegistry::GetGraphicsForCanvas(looked)->get_Count(), 0);
        EXPECT_EQ(GraphicCanvasRegistry::get_CanvasCount(), before - 1) << "found destroyed at lookup";

        DestroySingleObject(static_cast<Object*>(swept->GetCachedPtr()));
        GameObject* third = nullptr;
        OrvixEngine::Canvas* fresh = MakeCanvas("fresh", third);
        // Nothing has looked up the second canvas since it was destroyed, so this call must drop
        // its entry: one less and one more leaves the count at before - 1.
        GraphicCanvasRegistry::Register(fresh, AddScriptAs<PlainGraphic>(*third));
        EXPECT_EQ(GraphicCanvasRegistry::get_CanvasCount(), before - 1) << "a new canvas's entry replaces the destroyed one's";
        GraphicCanvasRegistry::Register(swept, AddScriptAs<PlainGraphic>(*third));
        EXPECT_EQ(GraphicCanvasRegistry::get_CanvasCount(), before - 1) << "a destroyed canvas gets no entry";
    }
}
