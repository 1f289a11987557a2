// The legacy GUI elements from script: the GUI layer's hit test, the screen rect, a GUI texture's
// colour and texture, and mouse messages to the object of the GUI texture under the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicMetadata.h"
#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/IMGUIModule/GUILayer.h"
#include "Runtime/IMGUIModule/GUITexture.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Scripts/Engine/GUILayer.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/ScriptAPI/GraphicsScriptWorld.h"

namespace GUIElementScriptTests
{
    using OrvixEngine::Vector3;

    // A camera with a GUI layer over the whole 640x480 screen, and GUI textures around its centre.
    struct LayerWorld
    {
        // Attaches the layer to the camera's own object, so the camera has to be made first. Both
        // go through world, which is already constructed because members are initialised before
        // this body runs.
        LayerWorld()
        {
            camera = &world.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
            // With all 32 mask bits set, the camera culls no object layer. When an element on
            // layer 2 is missed, the cause is then the hit test itself and not the camera's mask.
            camera->SetCullingMask(0xFFFFFFFFu);
            layer = static_cast<::GUILayer*>(AddComponent(camera->GetGameObject(), ::GUILayer::kClassID, nullptr, nullptr));
        }

        // A 100x100 element centred on the screen at depth z.
        ::GUITexture& AddElement(const char* name, float z, const Rectf& inset = Rectf(-50.0f, -50.0f, 100.0f, 100.0f))
        {
            // The x and y of the position are fractions of the screen, so 0.5, 0.5 is the pixel
            // 320, 240. The z only orders elements that overlap.
            GameObject& object = world.MakeObject(name, Vector3f(0.5f, 0.5f, z));
            // A zero scale in x and y takes the screen size out of the rect and leaves the inset
            // alone. The default inset gives 320 - 50 = 270 to 370 across and 240 - 50 = 190 to
            // 290 up.
            TransformOf(object).SetLocalScale(Vector3f(0.0f, 0.0f, 1.0f));
            auto& element = *static_cast<::GUITexture*>(AddComponent(object, ::GUITexture::kClassID, nullptr, nullptr));
            element.m_PixelInset = inset;
            return element;
        }

        // Coordinates are screen pixels. The result is the script object of the element that was
        // hit, or null, so tests compare it with ScriptOf of the native element.
        OrvixEngine::GUIElement* HitTest(float x, float y)
        {
            // Joins are applied at the next render.
            GUIElement::ApplyPendingRegistrations();
            // Has to follow the registration step above: an element added or switched off since
            // the last call would otherwise still be in its old state for this query.
            return ScriptOf<OrvixEngine::GUILayer>(layer)->HitTest(Vector3::Make(x, y, 0.0f));
        }

        // Declared first so that it exists before the constructor body uses it. The two raw
        // pointers below do not own anything: the camera's object is in the world's list and is
        // destroyed by the world's destructor.
        GraphicsScriptWorld world;
        ::Camera* camera = nullptr;
        ::GUILayer* layer = nullptr;
    };

    // The three elements share one rect and differ in z and layer alone, so the answer at the
    // centre shows which of those two decides.
    TEST(GUIElementScriptAPI, TheHitTestAnswersTheElementWithTheLargerZAndPassesOverLayerTwo)
    {
        LayerWorld w;
        ::GUITexture& low = w.AddElement("low", 1.0f);
        ::GUITexture& high = w.AddElement("high", 2.0f);
        ::GUITexture& ignored = w.AddElement("ignored", 3.0f);
        // The element with the largest z gets the skipped layer. A hit test that looked at z alone
        // would answer this one instead of the element at z 2.
        ignored.GetGameObject().SetLayer(2);

        EXPECT_EQ(w.HitTest(320.0f, 240.0f), ScriptOf<OrvixEngine::GUIElement>(&high));
        // Left and top inclusive, right and bottom exclusive.
        EXPECT_EQ(w.HitTest(270.0f, 190.0f), ScriptOf<OrvixEngine::GUIElement>(&high));
        // The rect runs from 270 to 370, so x = 370 is the first pixel column outside it, while
        // 270 and 190 in the check above are the first inside.
        EXPECT_EQ(w.HitTest(370.0f, 240.0f), nullptr);
        EXPECT_EQ(w.HitTest(5.0f, 5.0f), nullptr);
        EXPECT_EQ(w.HitTest(700.0f, 240.0f), nullptr) << "outside the camera's viewport";

        // Moving the former winner to layer 2 leaves the element at z 1 as the only candidate,
        // although two others with a larger z cover the same point.
        high.GetGameObject().SetLayer(2);
        EXPECT_EQ(w.HitTest(320.0f, 240.0f), ScriptOf<OrvixEngine::GUIElement>(&low));
        // The switched-off elements leave the registry, and HitTest applies pending changes before
        // it asks. The third element is still active here, so the null also shows that layer 2 is
        // skipped when nothing else is left.
        high.GetGameObject().SetActive(false);
        low.GetGameObject().SetActive(false);
        EXPECT_EQ(w.HitTest(320.0f, 240.0f), nullptr) << "elements that left the registry are not hit";
    }

    // Compares the rect for a null camera with the rect for a camera that covers half the screen.
    // The element stays the same, so the difference comes from the size of the reference area.
    TEST(GUIElementScriptAPI, TheScreenRectUsesTheCameraRectOrTheWholeScreen)
    {
        LayerWorld w;
        ::GUITexture& element = w.AddElement("element", 0.0f);
        // Replaces the zero scale from AddElement, so the rect now has a part that grows with the
        // screen and a fixed part from the inset.
        TransformOf(element.GetGameObject()).SetLocalScale(Vector3f(0.5f, 0.25f, 1.0f));
        auto* script = ScriptOf<OrvixEngine::GUIElement>(&element);
        const OrvixEngine::Rect screen = script->GetScreenRect(nullptr);
        // The left edge is the centre minus half the scale, 0.5 - 0.25 = 0.25 of 640, which is
        // 160, and the inset's -50 moves it to 110.
        EXPECT_FLOAT_EQ(screen.m_XMin, 0.25f * 640.0f - 50.0f);
        // The same sum for the vertical: 0.5 - 0.125 = 0.375 of 480 is 180, less 50 is 130.
        EXPECT_FLOAT_EQ(screen.m_YMin, 0.375f * 480.0f - 50.0f);
        // The scaled part and the inset size add up: 320 + 100 = 420 here, and 120 + 100 = 220 for
        // the height.
        EXPECT_FLOAT_EQ(screen.m_Width, 0.5f * 640.0f + 100.0f);
        EXPECT_FLOAT_EQ(screen.m_Height, 0.25f * 480.0f + 100.0f);

        // Half of 640 by 480 is a pixel rect of 320 by 240. The scaled width drops from 320 to 160
        // while the inset keeps its 100 pixels, giving 260.
        w.camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 0.5f));
        const OrvixEngine::Rect half = script->GetScreenRect(ScriptOf<OrvixEngine::Camera>(w.camera));
        EXPECT_FLOAT_EQ(half.m_Width, 0.5f * 320.0f + 100.0f) << "the camera's pixel rect";
    }

    TEST(GUIElementScriptAPI, AGUITexturesColourAndTextureRoundTripAndANullTextureClearsIt)
    {
        LayerWorld w;
        ::GUITexture& element = w.AddElement("element", 0.0f);
        EXPECT_FLOAT_EQ(element.GetColor().r, 0.5f) << "the reset colour shows textures as they are";
        auto* script = ScriptOf<OrvixEngine::GUITexture>(&element);
        // Written through the script object and read from the native element, then read back
        // through script, so a setter that kept the value on the script side would fail.
        script->set_color(OrvixEngine::Color::Make(1.0f, 0.25f, 0.0f, 1.0f));
        EXPECT_FLOAT_EQ(element.GetColor().g, 0.25f);
        EXPECT_FLOAT_EQ(script->get_color().r, 1.0f);

        // The texture is not destroyed in this test. The world's destructor finds the remaining
        // Texture2D objects and destroys them.
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
        ASSERT_TRUE(texture->InitTexture(32, 32, kTexFormatRGBA32, 0, 1, -1, 0));
        script->set_texture(ScriptOf<OrvixEngine::Texture>(texture));
        EXPECT_EQ(element.GetTexture(), texture);
        script->set_texture(nullptr);
        EXPECT_EQ(element.GetTexture(), nullptr);

        // A script object whose native element is gone.
        auto* orphan = static_cast<OrvixEngine::GUITexture*>(Tarmic::ObjectNew(OrvixEngine::GUITexture::Class()));
        // ObjectNew allocates the script object without linking a native element to it, so the
        // setter has nothing to write to. CatchAtBoundary returns the raised exception as an
        // object, or null if nothing was raised.
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] { orphan->set_color(OrvixEngine::Color{}); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(std::string(raised->m_Class->m_Name), "NullReferenceException");
    }

    // A scripting manager over the engine assembly for the scope, the one before it restored.
    struct ScopedScriptingManager
    {
        // Swaps the manager in the process-wide context slot, so two of these must be nested, not
        // interleaved, for the right one to come back.
        ScopedScriptingManager()
        {
            // Read before the slot is overwritten below, as this is the only copy of the earlier
            // pointer.
            saved = GetManagerFromContext(kTarmicManagerSlot);
            manager = new TarmicManager(kMemBaseObject);
            // The list of assemblies is set before AwakeFromLoad, so that it is in place when the
            // manager wakes up.
            manager->GetAssemblyNames() = { "OrvixEngine.dll" };
            manager->AwakeFromLoad(kDefaultAwakeFromLoad);
            SetManagerInContext(kTarmicManagerSlot, manager);
        }
        ~ScopedScriptingManager()
        {
            // The slot is restored before the delete, so the context at no point holds a pointer
            // to a deleted manager.
            SetManagerInContext(kTarmicManagerSlot, saved);
            delete manager;
        }
        // Owned by this struct and deleted in the destructor. The saved pointer is borrowed and
        // only put back.
        TarmicManager* manager = nullptr;
        ::Object* saved = nullptr;
    };

    // The state of the pretend mouse, together with a log of the messages it caused. The test
    // changes it between two passes of the mouse events.
    struct Pointer
    {
        Vector3 position = Vector3::Make(320.0f, 240.0f, 0.0f);
        bool down = false;
        std::vector<std::string> sent;
    };
    // The replaced internal calls are plain functions and cannot capture anything, so they reach
    // the test's Pointer through this. It is set only while the replacements are registered.
    Pointer* s_Pointer = nullptr;
    void Position(Vector3& out) { out = s_Pointer->position; }
    // Answers both the "held" and the "went down" question, so a press is seen as down and held in
    // the same pass. Buttons other than 0 read as up.
    bool Button(int32_t button) { return button == 0 && s_Pointer->down; }
    // Logs the message instead of delivering it. The argument and the options are dropped, as the
    // checks need just the target and the name.
    void Record(OrvixEngine::GameObject* target, TarmicString* name, TarmicObject*, OrvixEngine::SendMessageOptions)
    {
        // Builds entries such as "12 OnMouseDown", the instance ID and then the message. The
        // checks at the end of the test put together the same spelling.
        s_Pointer->sent.push_back(std::to_string(target->m_InstanceID) + " " + Tarmic::StringToUTF8(name));
    }

    TEST(GUIElementScriptAPI, AMouseDownReachesTheObjectOfTheGUITextureUnderThePointer)
    {
        LayerWorld w;
        ::GUITexture& element = w.AddElement("button", 1.0f);
        // This test does not go through LayerWorld::HitTest, so it has to apply the element's
        // pending registration itself.
        GUIElement::ApplyPendingRegistrations();
        // The mouse events find the camera's layer by script type, which needs the manager's map
        // from script classes to native classes.
        ScopedScriptingManager manager;
        // Checks the lookup by script type on its own first. If it failed, the mouse events would
        // find no layer, and the missing messages further down would be harder to explain.
        ASSERT_NE(ScriptOf<OrvixEngine::Camera>(w.camera)->GetComponent<OrvixEngine::GUILayer>(), nullptr);

        Pointer pointer;
        s_Pointer = &pointer;
        using namespace OrvixEngine::MouseEventCalls;
        // Names and replacements are matched by index, so this array, the one below and the size
        // of saved have to change together.
        const char* const kFaked[] = { kMousePosition, kGetMouseButton, kGetMouseButtonDown, kSendMessage };
        void* const fakes[] = { reinterpret_cast<void*>(&Position), reinterpret_cast<void*>(&Button), reinterpret_cast<void*>(&Button),
            reinterpret_cast<void*>(&Record) };
        void* saved[4];
        for (int i = 0; i < 4; ++i)
        {
            // The lookup must come before the registration in the same step, as otherwise the
            // replacement itself would be saved and later put back.
            saved[i] = Tarmic::LookupInternalCall(kFaked[i]);
            Tarmic::AddInternalCall(kFaked[i], fakes[i]);
        }
        // Run by hand, after the replacements are registered and before the first call into the
        // class.
        OrvixEngine::SendMouseEvents::StaticConstruct();
        // A script exception comes back as a value, so the code below still puts the four calls
        // back even when a pass raises.
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] {
            // The first pass has the button down at 320, 240, inside the element. The second has
            // it released at 5, 5, outside the 270 to 370 range, so the element sees a press and
            // then the pointer leaving.
            pointer.down = true;
            OrvixEngine::SendMouseEvents::DoSendMouseEvents(0);
            pointer.down = false;
            pointer.position = Vector3::Make(5.0f, 5.0f, 0.0f);
            OrvixEngine::SendMouseEvents::DoSendMouseEvents(0);
        });
        // The calls are restored before the first ASSERT, because a failing ASSERT returns from
        // the test at once and would leave the replacements registered for later tests.
        for (int i = 0; i < 4; ++i)
            Tarmic::AddInternalCall(kFaked[i], saved[i]);
        // pointer is a local of this test, so the global must not outlive it.
        s_Pointer = nullptr;
        ASSERT_EQ(raised, nullptr);
        const std::string id = std::to_string(element.GetGameObject().GetInstanceID());
        // An ASSERT, since front() on an empty vector is undefined behaviour.
        ASSERT_FALSE(pointer.sent.empty());
        // The press has to be the very first message. The exit, checked next, may stand anywhere
        // in the log.
        EXPECT_EQ(pointer.sent.front(), id + " OnMouseDown");
        EXPECT_NE(std::find(pointer.sent.begin(), pointer.sent.end(), id + " OnMouseExit"), pointer.sent.end())
            << "the pointer left the element";
    }
}
