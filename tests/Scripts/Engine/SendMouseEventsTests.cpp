// Tests of the script-side mouse messages, driven through the engine's common-method invoke over
// a scene of fake cameras and hits registered as the engine's internal calls: the message order
// of press, hold and release, a press that ends over another object, cameras that overwrite or
// hide earlier ones, skipped cameras, infinite rays, a skipped pass, destroyed objects, and a
// class library with none of the engine's calls registered.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Tarmic/CommonScriptMethods.h"
#include "Runtime/Tarmic/ScriptingGC.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using OrvixEngine::Rect;
    using OrvixEngine::SendMouseEvents;
    using OrvixEngine::Vector3;
    using namespace OrvixEngine::MouseEventCalls;
    // The script-side engine object; the native class of the same name is not used here.
    typedef OrvixEngine::Object ScriptObject;

    // The defaults describe a camera that takes part in a pass but hits nothing: its rect contains
    // the default pointer (10, 10), its masks have all bits set, and its ray points straight
    // ahead. A test changes just the fields its case is about.
    struct FakeCamera
    {
        Rect rect = { 0.0f, 0.0f, 100.0f, 100.0f };
        int32_t eventMask = -1;
        int32_t cullingMask = -1;
        // With 3, a camera that hits nothing leaves an earlier camera's hit standing; the cases
        // with 1 and 2 drop it.
        int32_t clearFlags = 3;
        bool rendersToTexture = false;
        Vector3 rayDirection = { 0.0f, 0.0f, 1.0f };
        ScriptObject* hit3D = nullptr;
        ScriptObject* hit2D = nullptr;
    };

    // The scene the fake internal calls answer from.
    struct FakeScene
    {
        Vector3 mouse = { 10.0f, 10.0f, 0.0f };
        bool buttonHeld = false;
        bool buttonDown = false;
        // Order matters: the fakes hand the cameras over in this order, and a later camera's hit
        // replaces an earlier one's.
        std::vector<ScriptObject*> cameras;
        // Keyed by instance ID, so a test can change what a camera sees or hits after adding it,
        // between two passes.
        std::map<int32_t, FakeCamera> cameraData;
        ScriptObject* texture = nullptr;
        std::vector<std::string> sent;
        // Filled by the 3D ray fake alone, one entry per ray, alongside the raycasts counter.
        std::vector<float> distances;
        int32_t raycasts = 0;
    };

    // The fakes are plain functions with no context argument, so they find the scene through this
    // pointer. It must be set whenever a pass can reach a registered fake; SetUp and TearDown
    // order their steps around that.
    FakeScene* s_Scene = nullptr;

    FakeCamera& DataOf(ScriptObject* camera)
    {
        // Indexing the map creates an entry when the ID is unknown, so a camera without data would
        // answer with the FakeCamera defaults.
        return s_Scene->cameraData[camera->m_InstanceID];
    }

    void FakeMousePosition(Vector3& out) { out = s_Scene->mouse; }
    // A button that went down in this pass also counts as held, and buttons other than 0 are never
    // pressed.
    bool FakeMouseButton(int32_t button) { return button == 0 && (s_Scene->buttonHeld || s_Scene->buttonDown); }
    bool FakeMouseButtonDown(int32_t button) { return button == 0 && s_Scene->buttonDown; }
    int32_t FakeAllCamerasCount() { return static_cast<int32_t>(s_Scene->cameras.size()); }
    typedef OrvixEngine::Camera ScriptCamera;
    int32_t FakeGetAllCameras(Tarmic::Array<ScriptCamera*>* out)
    {
        // Copies no more than the caller's array can hold, yet the return value is the full camera
        // count.
        for (uint32_t i = 0; i < out->Length() && i < s_Scene->cameras.size(); ++i)
            (*out)[i] = static_cast<ScriptCamera*>(s_Scene->cameras[i]);
        return static_cast<int32_t>(s_Scene->cameras.size());
    }
    OrvixEngine::RenderTexture* FakeTargetTexture(ScriptCamera* camera)
    {
        // All texture cameras share the scene's one texture. A test that sets rendersToTexture
        // must also set that texture, or the camera still reports null.
        return static_cast<OrvixEngine::RenderTexture*>(DataOf(camera).rendersToTexture ? s_Scene->texture : nullptr);
    }
    void FakePixelRect(ScriptCamera* camera, Rect& out) { out = DataOf(camera).rect; }
    int32_t FakeEventMask(ScriptCamera* camera) { return DataOf(camera).eventMask; }
    int32_t FakeCullingMask(ScriptCamera* camera) { return DataOf(camera).cullingMask; }
    int32_t FakeClearFlags(ScriptCamera* camera) { return DataOf(camera).clearFlags; }
    // Together with the far plane of 100.5 this gives a clip range of exactly 100, the number the
    // ray length cases build on.
    float FakeNearClip(ScriptCamera*) { return 0.5f; }
    float FakeFarClip(ScriptCamera*) { return 100.5f; }
    OrvixEngine::Ray FakeScreenPointToRay(ScriptCamera* camera, Vector3& position)
    {
        // The origin follows the pointer while the direction comes from the camera's data, so a
        // test can tilt the ray without moving the mouse.
        return OrvixEngine::Ray{ { position.x, position.y, 0.0f }, DataOf(camera).rayDirection };
    }
    OrvixEngine::GameObject* FakeRaycast(ScriptCamera* camera, OrvixEngine::Ray&, float distance, int32_t, OrvixEngine::QueryTriggerInteraction)
    {
        // Counting here shows whether a camera was tested at all, which an absence of messages
        // alone could not tell.
        ++s_Scene->raycasts;
        s_Scene->distances.push_back(distance);
        return static_cast<OrvixEngine::GameObject*>(DataOf(camera).hit3D);
    }
    OrvixEngine::GameObject* FakeRaycast2D(ScriptCamera* camera, OrvixEngine::Ray&, float, int32_t)
    {
        return static_cast<OrvixEngine::GameObject*>(DataOf(camera).hit2D);
    }
    void FakeSendMessage(OrvixEngine::GameObject* target, TarmicString* name, TarmicObject* value, OrvixEngine::SendMessageOptions options)
    {
        std::string entry = std::to_string(target->m_InstanceID) + " " + Tarmic::StringToUTF8(name);
        // An unexpected value or option is written into the entry itself, so any test that
        // compares the sent list fails on it without a check of its own.
        if (value != nullptr || options != OrvixEngine::SendMessageOptions::DontRequireReceiver)
            entry += " (unexpected value or options)";
        s_Scene->sent.push_back(entry);
    }

    // Registration casts the functions to void*, which discards their types. For these four, a
    // signature that drifts from the declared function type stops the build instead of being
    // called with the wrong arguments.
    static_assert(std::is_same_v<decltype(&FakePixelRect), PixelRectFunction> && std::is_same_v<decltype(&FakeRaycast), RaycastTryFunction> &&
        std::is_same_v<decltype(&FakeScreenPointToRay), ScreenPointToRayFunction> && std::is_same_v<decltype(&FakeGetAllCameras), GetAllCamerasFunction>);

    struct Registration
    {
        const char* name;
        void* function;
    };

    // One table serves both registering and unregistering, so a fake added here is also taken away
    // again by RegisterFakes(false).
    const Registration kCalls[] = {
        { kMousePosition, reinterpret_cast<void*>(&FakeMousePosition) },
        { kGetMouseButton, reinterpret_cast<void*>(&FakeMouseButton) },
        { kGetMouseButtonDown, reinterpret_cast<void*>(&FakeMouseButtonDown) },
        { kAllCamerasCount, reinterpret_cast<void*>(&FakeAllCamerasCount) },
        { kGetAllCameras, reinterpret_cast<void*>(&FakeGetAllCameras) },
        { kTargetTexture, reinterpret_cast<void*>(&FakeTargetTexture) },
        { kPixelRect, reinterpret_cast<void*>(&FakePixelRect) },
        { kEventMask, reinterpret_cast<void*>(&FakeEventMask) },
        { kCullingMask, reinterpret_cast<void*>(&FakeCullingMask) },
        { kClearFlags, reinterpret_cast<void*>(&FakeClearFlags) },
        { kNearClipPlane, reinterpret_cast<void*>(&FakeNearClip) },
        { kFarClipPlane, reinterpret_cast<void*>(&FakeFarClip) },
        { kScreenPointToRay, reinterpret_cast<void*>(&FakeScreenPointToRay) },
        { kRaycastTry, reinterpret_cast<void*>(&FakeRaycast) },
        { kRaycastTry2D, reinterpret_cast<void*>(&FakeRaycast2D) },
        { kSendMessage, reinterpret_cast<void*>(&FakeSendMessage) },
    };

    void RegisterFakes(bool present)
    {
        // With present false, the same names are registered with a null function, which is how the
        // tests stand for an engine that supplies none of these calls.
        for (const Registration& call : kCalls)
            Tarmic::AddInternalCall(call.name, present ? call.function : nullptr);
    }

    class SendMouseEventsTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Manager.GetAssemblyNames() = { "OrvixEngine.dll" };
            m_Manager.LoadAssemblies();
            ResetCommonScriptMethods();
            // The scene pointer comes before the registration and the first pass, because the
            // fakes dereference it as soon as a pass calls them.
            s_Scene = &m_Scene;
            RegisterFakes(true);
            // Forget what earlier tests left pressed or hovered: a pass over an empty scene.
            Pass(0);
            // That first pass may send messages to objects left hovered earlier; they are dropped
            // so a test sees its own alone.
            m_Scene.sent.clear();
        }
        void TearDown() override
        {
            // The pressed and hovered objects outlive a pass, so a last pass over an empty scene
            // with the button up lets go of them before their handles are freed.
            m_Scene.cameras.clear();
            m_Scene.buttonHeld = m_Scene.buttonDown = false;
            Pass(0);
            // The fakes are unregistered before the scene pointer is cleared, since they read
            // through it without a null check.
            RegisterFakes(false);
            s_Scene = nullptr;
            for (ScriptingGCHandle handle : m_Handles)
                ScriptingGCHandleFree(handle);
            ResetCommonScriptMethods();
        }

        // A live engine object with its own instance ID.
        ScriptObject* MakeObject(ScriptingClassPtr klass = ScriptObject::Class())
        {
            ScriptObject* object = static_cast<ScriptObject*>(static_cast<TarmicObject*>(ScriptingObjectNew(klass)));
            // The counter is raised before use, so the first object gets 1001. The ID is both the
            // camera data key and the prefix of a sent entry, so it has to be unique within a
            // test.
            object->m_InstanceID = ++m_NextID;
            // A non-null pointer is what makes the object count as live; the destroyed object test
            // sets it back to null.
            object->m_CachedPtr = &m_NativeStandIn;
            // The handle holds on to the object until TearDown frees it, so tests can keep raw
            // pointers across passes.
            m_Handles.push_back(ScriptingGCHandleNew(ToScriptingObject(object)));
            return object;
        }
        ScriptObject* AddCamera(const FakeCamera& data)
        {
            ScriptObject* camera = MakeObject(OrvixEngine::Camera::Class());
            m_Scene.cameras.push_back(camera);
            m_Scene.cameraData[camera->m_InstanceID] = data;
            return camera;
        }
        // Must match the text FakeSendMessage builds, for example "1001 OnMouseDown".
        std::string Sent(ScriptObject* target, const char* message) const { return std::to_string(target->m_InstanceID) + " " + message; }

        // Every pass in these tests goes through here, so each one also checks that nothing was
        // logged, including the passes run with no calls registered.
        void Pass(int32_t skipTextureCameras)
        {
            LogCapture log;
            InvokeDoSendMouseEvents(skipTextureCameras);
            EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
        }
        // Button states of one pass, then the pass.
        void Press() { m_Scene.buttonDown = true; m_Scene.buttonHeld = true; Pass(0); m_Scene.buttonDown = false; }
        // Press leaves buttonHeld set and clears buttonDown after its pass, so this pass sees a
        // button that is held but not newly down.
        void Hold() { Pass(0); }
        void ReleaseButton() { m_Scene.buttonHeld = false; Pass(0); }
        // Reading empties the list, so each expectation covers just the passes since the last
        // call.
        std::vector<std::string> TakeSent()
        {
            std::vector<std::string> sent = m_Scene.sent;
            m_Scene.sent.clear();
            return sent;
        }

        TarmicManager m_Manager{ kMemBaseObject };
        FakeScene m_Scene;
        std::vector<ScriptingGCHandle> m_Handles;
        int32_t m_NextID = 1000;
        int m_NativeStandIn = 0;
    };

    TEST_F(SendMouseEventsTest, PressHoldAndReleaseOverOneObject)
    {
        ScriptObject* puck = MakeObject();
        FakeCamera data;
        data.hit3D = puck;
        AddCamera(data);

        Press();
        // The press is reported before the hover messages, even though the pointer enters the
        // object in this same pass.
        EXPECT_EQ(TakeSent(), (std::vector<std::string>{ Sent(puck, "OnMouseDown"), Sent(puck, "OnMouseEnter"), Sent(puck, "OnMouseOver") }));
        Hold();
        // The hit object is unchanged, so there is no second OnMouseEnter, and the held button now
        // gives a drag instead of a press.
        EXPECT_EQ(TakeSent(), (std::vector<std::string>{ Sent(puck, "OnMouseDrag"), Sent(puck, "OnMouseOver") }));
        ReleaseButton();
        // Press and release fell on the same object, so a click comes, and it comes before
        // OnMouseUp.
        EXPECT_EQ(TakeSent(), (std::vector<std::string>{ Sent(puck, "OnMouseClick"), Sent(puck, "OnMouseUp"), Sent(puck, "OnMouseOver") }));
        ReleaseButton();
        EXPECT_EQ(TakeSent(), std::vector<std::string>{ Sent(puck, "OnMouseOver") }) << "nothing pressed any more";
    }

    TEST_F(SendMouseEventsTest, APressThatEndsOverAnotherObjectReleasesWithoutAClick)
    {
        ScriptObject* stick = MakeObject();
        ScriptObject* net = MakeObject();
        FakeCamera data;
        data.hit3D = stick;
        ScriptObject* camera = AddCamera(data);

        Press();
        TakeSent();
        // Changing the camera's hit puts another object under the pointer while the button stays
        // down.
        m_Scene.cameraData[camera->m_InstanceID].hit3D = net;
        Hold();
        // The drag still goes to the object that was pressed, not to the one now hovered, and the
        // old object is left before the new one is entered.
        EXPECT_EQ(TakeSent(), (std::vector<std::string>{ Sent(stick, "OnMouseDrag"), Sent(stick, "OnMouseExit"), Sent(net, "OnMouseEnter"), Sent(net, "OnMouseOver") }));
        ReleaseButton();
        EXPECT_EQ(TakeSent(), (std::vector<std::string>{ Sent(stick, "OnMouseUp"), Sent(net, "OnMouseOver") }));
    }

    TEST_F(SendMouseEventsTest, TheLaterCameraDecidesAndAnOpaqueOneThatHitsNothingHidesTheEarlier)
    {
        ScriptObject* front = MakeObject();
        ScriptObject* back = MakeObject();
        // The first camera always hits the back object, so the expected column shows whether the
        // second camera replaced, kept or cleared that hit.
        const struct
        {
            const char* name;
            int32_t secondClearFlags;
            bool secondHits;
            ScriptObject* expected;
        } cases[] = {
            { "later hit wins", 3, true, front },
            { "transparent miss keeps the earlier hit", 3, false, back },
            { "skybox miss clears", 1, false, nullptr },
            { "solid colour miss clears", 2, false, nullptr },
        };
        for (const auto& c : cases)
        {
            m_Scene.cameras.clear();
            FakeCamera first;
            // Both kinds of ray hit the same object. The 3D and 2D hits are tracked separately,
            // which is why the expected list holds each enter and over pair twice.
            first.hit3D = back;
            first.hit2D = back;
            AddCamera(first);
            FakeCamera second;
            second.clearFlags = c.secondClearFlags;
            second.hit3D = c.secondHits ? front : nullptr;
            second.hit2D = c.secondHits ? front : nullptr;
            AddCamera(second);
            Pass(0);
            std::vector<std::string> expected;
            if (c.expected != nullptr)
                expected = { Sent(c.expected, "OnMouseEnter"), Sent(c.expected, "OnMouseOver"), Sent(c.expected, "OnMouseEnter"), Sent(c.expected, "OnMouseOver") };
            EXPECT_EQ(TakeSent(), expected) << c.name;
            // Leave nothing hovered for the next case.
            m_Scene.cameras.clear();
            // With no cameras left nothing is hit, so the hovered object receives its exit here,
            // and TakeSent throws that message away.
            Pass(0);
            TakeSent();
        }
    }

    TEST_F(SendMouseEventsTest, CamerasThatCannotSeeThePointerAreLeftOut)
    {
        ScriptObject* target = MakeObject();
        m_Scene.texture = MakeObject();
        // The edge cases use the pointer at x = 10. A rect from -90 with width 100 ends at exactly
        // 10 and does not contain it, while one that starts at 10 does: the left edge is inside,
        // the right edge outside.
        const struct
        {
            const char* name;
            Rect rect;
            int32_t eventMask;
            bool rendersToTexture;
            int32_t skipTextureCameras;
            bool hits;
        } cases[] = {
            { "inside", { 0.0f, 0.0f, 100.0f, 100.0f }, -1, false, 0, true },
            { "pointer on the right edge", { -90.0f, 0.0f, 100.0f, 100.0f }, -1, false, 0, false },
            { "pointer on the left edge", { 10.0f, 0.0f, 100.0f, 100.0f }, -1, false, 0, true },
            { "no event mask", { 0.0f, 0.0f, 100.0f, 100.0f }, 0, false, 0, false },
            { "texture camera skipped", { 0.0f, 0.0f, 100.0f, 100.0f }, -1, true, 1, false },
            { "texture camera kept", { 0.0f, 0.0f, 100.0f, 100.0f }, -1, true, 0, true },
        };
        for (const auto& c : cases)
        {
            m_Scene.cameras.clear();
            FakeCamera data;
            data.rect = c.rect;
            data.eventMask = c.eventMask;
            data.rendersToTexture = c.rendersToTexture;
            data.hit3D = target;
            AddCamera(data);
            m_Scene.raycasts = 0;
            Pass(c.skipTextureCameras);
            EXPECT_EQ(!TakeSent().empty(), c.hits) << c.name;
            // A camera that is left out must not cast a ray at all, so the count has to be 0 and
            // not merely the messages absent.
            EXPECT_EQ(m_Scene.raycasts, c.hits ? 1 : 0) << c.name;
            m_Scene.cameras.clear();
            Pass(0);
            TakeSent();
        }
    }

    TEST_F(SendMouseEventsTest, TheRayLengthIsTheClipRangeAlongTheRayOrInfiniteSideways)
    {
        // The expected length is the clip range of 100 divided by the size of the direction's z. A
        // z of 1 gives 100, and -0.5 gives 100 / 0.5 = 200, so the sign does not matter. A z of 0
        // never crosses the range and gives infinity.
        const struct
        {
            Vector3 direction;
            float expected;
        } cases[] = {
            { { 0.0f, 0.0f, 1.0f }, 100.0f },
            { { 0.0f, 0.6f, -0.5f }, 200.0f },
            { { 1.0f, 0.0f, 0.0f }, std::numeric_limits<float>::infinity() },
        };
        for (const auto& c : cases)
        {
            m_Scene.cameras.clear();
            FakeCamera data;
            data.rayDirection = c.direction;
            AddCamera(data);
            m_Scene.distances.clear();
            Pass(0);
            // ASSERT stops the test here if no ray was cast, since the next line indexes the first
            // entry.
            ASSERT_EQ(m_Scene.distances.size(), 1u);
            EXPECT_FLOAT_EQ(m_Scene.distances[0], c.expected);
        }
    }

    TEST_F(SendMouseEventsTest, AfterTheMouseMovedOnePassHitsNothingSoTheHoveredObjectIsLeft)
    {
        ScriptObject* puck = MakeObject();
        FakeCamera data;
        data.hit3D = puck;
        AddCamera(data);
        // This pass makes the puck the hovered object, so the pass after SetMouseMoved has
        // something to leave.
        Pass(0);
        TakeSent();

        SendMouseEvents::SetMouseMoved();
        Press();
        EXPECT_EQ(TakeSent(), std::vector<std::string>{ Sent(puck, "OnMouseExit") }) << "no hit tests, so no press";
        // The button is still held, yet neither a press nor a drag arrives: it went down during
        // the pass that hit nothing, so no object was recorded as pressed.
        Hold();
        EXPECT_EQ(TakeSent(), (std::vector<std::string>{ Sent(puck, "OnMouseEnter"), Sent(puck, "OnMouseOver") })) << "the next pass tests again";
    }

    TEST_F(SendMouseEventsTest, DestroyedObjectsReceiveNothing)
    {
        ScriptObject* puck = MakeObject();
        FakeCamera data;
        data.hit3D = puck;
        AddCamera(data);
        Press();
        TakeSent();
        // Only the native pointer goes. The script object stays alive through its handle and the
        // fake ray still returns it, so the silence comes from the object counting as destroyed,
        // not from a missed hit.
        puck->m_CachedPtr = nullptr;
        ReleaseButton();
        EXPECT_TRUE(TakeSent().empty()) << "neither the release of the pressed object nor the exit reaches a destroyed one";
    }

    // A registered call cannot capture anything, so the replacement ray reads its target from
    // here.
    ScriptObject* s_OtherHit = nullptr;
    OrvixEngine::GameObject* OtherRaycast(ScriptCamera*, OrvixEngine::Ray&, float, int32_t, OrvixEngine::QueryTriggerInteraction)
    {
        return static_cast<OrvixEngine::GameObject*>(s_OtherHit);
    }
    void LaterSendMessage(OrvixEngine::GameObject* target, TarmicString* name, TarmicObject* value, OrvixEngine::SendMessageOptions options)
    {
        FakeSendMessage(target, name, value, options);
        // FakeSendMessage has just pushed an entry, so back() is valid and is the message to mark.
        s_Scene->sent.back() += " (later)";
    }
    // Sends one message, then hands the call over to LaterSendMessage.
    void HandingOverSendMessage(OrvixEngine::GameObject* target, TarmicString* name, TarmicObject* value, OrvixEngine::SendMessageOptions options)
    {
        FakeSendMessage(target, name, value, options);
        Tarmic::AddInternalCall(kSendMessage, reinterpret_cast<void*>(&LaterSendMessage));
    }

    TEST_F(SendMouseEventsTest, ACallRegisteredAgainIsTheOneItsNextUseReaches)
    {
        ScriptObject* puck = MakeObject();
        ScriptObject* goalie = MakeObject();
        FakeCamera data;
        data.hit3D = puck;
        AddCamera(data);
        Pass(0);
        EXPECT_EQ(TakeSent(), (std::vector<std::string>{ Sent(puck, "OnMouseEnter"), Sent(puck, "OnMouseOver") }));

        // Between passes: the next pass's ray reaches the replacement.
        s_OtherHit = goalie;
        Tarmic::AddInternalCall(kRaycastTry, reinterpret_cast<void*>(&OtherRaycast));
        // Within a pass: the message after the one that registered the new sender goes through it.
        Tarmic::AddInternalCall(kSendMessage, reinterpret_cast<void*>(&HandingOverSendMessage));
        Pass(0);
        // The exit goes through HandingOverSendMessage, which records it unmarked and then
        // registers LaterSendMessage. Both goalie messages follow in the same pass and carry the
        // mark, so the sender is looked up again for each message rather than once per pass.
        EXPECT_EQ(TakeSent(), (std::vector<std::string>{ Sent(puck, "OnMouseExit"), Sent(goalie, "OnMouseEnter") + " (later)", Sent(goalie, "OnMouseOver") + " (later)" }));
        // The replacement calls stay registered into TearDown, whose empty pass can still use
        // them; RegisterFakes(false) then clears both, as they share names with the table.
        s_OtherHit = nullptr;
    }

    TEST_F(SendMouseEventsTest, WithoutTheEnginesCallsAPassSendsNothingAndRaisesNothing)
    {
        ScriptObject* puck = MakeObject();
        FakeCamera data;
        data.hit3D = puck;
        AddCamera(data);
        // Unregistering comes after the camera and its hit are set up, so this scene would send
        // messages if the calls were present.
        RegisterFakes(false);
        Press();
        Pass(0);
        EXPECT_TRUE(TakeSent().empty());
        // TearDown runs one more pass to let go of pressed and hovered objects, so the fakes are
        // put back for it.
        RegisterFakes(true);
    }
}
