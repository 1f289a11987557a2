// The camera and display script API from script code: Camera.main over the tag list, the camera
// array's three lengths and its failures, the pointer raycasts' early answers and their mask, the
// conversions at the screen centre and in the eye plane, the handler slots, the one display, and
// the mouse events reaching an object through the real camera calls and a stand-in raycast module.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Managers/IRaycast.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "tests/Runtime/Physics/Physics2DTestSupport.h"
#include "tests/Runtime/ScriptAPI/GraphicsScriptWorld.h"

namespace
{
    using OrvixEngine::Vector3;
    // The native ::Camera and the script class share the name Camera; this alias keeps the two
    // apart in the tests below.
    typedef OrvixEngine::Camera ScriptCamera;

    // Has to be the tag Camera.main searches by: with another number the tagged cameras would not
    // be found.
    const uint16_t kMainCameraTag = 5;

    // The tag is set before the node is refreshed, so that the refresh works with the new tag.
    void TagAsMain(::Camera& camera)
    {
        camera.GetGameObject().SetTag(kMainCameraTag);
        camera.GetGameObject().UpdateActiveGONode();
    }

    // Answers every cast with its one object and keeps what it was asked.
    class StandInRaycast : public IRaycast
    {
    public:
        // Reports no hits, like RaycastAll below; the tests look at what arrives in the single
        // Raycast.
        size_t CastSegments(const RaycastSegment*, size_t, RaycastSegmentHit*, size_t, uint32_t, bool, int32_t) override { return 0; }
        bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask, int32_t queryTriggerInteraction,
            ::RaycastHit& hit) override
        {
            // Counted before the answer is known, so a miss counts too, and a count of 0 proves
            // that the caller stopped before it reached the module.
            ++casts;
            lastOrigin = origin;
            lastDirection = direction;
            lastDistance = maxDistance;
            lastMask = layerMask;
            lastTriggers = queryTriggerInteraction;
            // The hit carries no data. The caller learns the object from GetHitGameObject, which
            // ignores the hit and returns target.
            hit = ::RaycastHit{};
            // A null target turns each cast into a miss.
            return target != nullptr;
        }
        void RaycastAll(const Vector3f&, const Vector3f&, float, uint32_t, int32_t, std::vector<::RaycastHit>&) override {}
        ::GameObject* GetHitGameObject(const ::RaycastHit&) override { return target; }

        ::GameObject* target = nullptr;
        int casts = 0;
        Vector3f lastOrigin, lastDirection;
        float lastDistance = 0.0f;
        uint32_t lastMask = 0;
        int32_t lastTriggers = -1;
    };

    // Installs a raycast module for one scope and puts the earlier one back at its end, also when
    // an ASSERT leaves the test early. It does not own the module: declare the module first, so
    // that it is destroyed after the slot has let go of it.
    struct ScopedRaycastModule
    {
        // The initialiser reads the slot before the body overwrites it; the other way round the
        // destructor would reinstall the module that is going away.
        explicit ScopedRaycastModule(IRaycast* module) : previous(GetRaycastModule()) { SetRaycastModule(module); }
        ~ScopedRaycastModule() { SetRaycastModule(previous); }
        IRaycast* previous;
    };
}

TEST(CameraScriptAPI, MainIsTheFirstEnabledCameraOfTheTagList)
{
    GraphicsScriptWorld world;
    EXPECT_EQ(ScriptCamera::get_main(), nullptr);
    ::Camera& disabled = world.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    ::Camera& first = world.MakeCamera(Vector3f(1.0f, 0.0f, 0.0f));
    ::Camera& second = world.MakeCamera(Vector3f(2.0f, 0.0f, 0.0f));
    // Stays enabled and untagged to the end, so the last null answer shows that an enabled camera
    // without the tag is no fallback.
    world.MakeCamera(Vector3f(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(ScriptCamera::get_main(), nullptr) << "no camera is tagged";
    // The tagging order matches the creation order, and the expected answers below follow it:
    // disabled, then first, then second.
    for (::Camera* camera : { &disabled, &first, &second })
        TagAsMain(*camera);
    // Disabled after it was tagged, so it has to be passed over for its state and not for a
    // missing tag.
    disabled.SetEnabled(false);
    EXPECT_EQ(ScriptCamera::get_main(), ScriptOf<ScriptCamera>(&first));
    first.SetEnabled(false);
    EXPECT_EQ(ScriptCamera::get_main(), ScriptOf<ScriptCamera>(&second));
    second.SetEnabled(false);
    EXPECT_EQ(ScriptCamera::get_main(), nullptr);
}

TEST(CameraScriptAPI, GetAllCamerasFillsExactAndLongerArraysAndRefusesShortOnes)
{
    GraphicsScriptWorld world;
    // Camera a is made first but has depth 1, b is made second with depth 0. Creation order and
    // render order thus differ, and an array in creation order would fail.
    ScriptCamera* a = ScriptOf<ScriptCamera>(&world.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), 1.0f));
    ScriptCamera* b = ScriptOf<ScriptCamera>(&world.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), 0.0f));
    ASSERT_EQ(ScriptCamera::get_allCamerasCount(), 2);

    struct Case
    {
        uint32_t length;
        bool refused;
    };
    // With two cameras, length 2 fits exactly, length 1 is refused and length 4 leaves two entries
    // over.
    for (const Case c : { Case{ 2, false }, Case{ 1, true }, Case{ 4, false } })
    {
        SCOPED_TRACE(c.length);
        Tarmic::Array<ScriptCamera*>* cameras = Tarmic::Array<ScriptCamera*>::New(c.length);
        // Filled with b beforehand so that cleared entries can be told from untouched ones: at
        // length 4, entries 2 and 3 must change from b to null.
        for (uint32_t i = 0; i < c.length; ++i)
            (*cameras)[i] = b;
        // A call that throws assigns nothing, so -1 remains and cannot be taken for a real count.
        int32_t count = -1;
        // CatchAtBoundary gives back the raised script exception, or null when the call ran
        // through.
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] { count = ScriptCamera::GetAllCameras(cameras); });
        if (c.refused)
        {
            ASSERT_NE(raised, nullptr);
            EXPECT_EQ(raised->m_Class, System::ArgumentException::Class());
            EXPECT_EQ(ScriptExceptionMessage(raised),
                "Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to get the needed size.");
            EXPECT_EQ((*cameras)[0], b) << "nothing is written";
            continue;
        }
        ASSERT_EQ(raised, nullptr);
        EXPECT_EQ(count, 2);
        // Render order: depth 0 before depth 1.
        EXPECT_EQ((*cameras)[0], b);
        EXPECT_EQ((*cameras)[1], a);
        // Entries past the count are nulled. At length 2 the loop has no turn, at length 4 it
        // checks entries 2 and 3.
        for (uint32_t i = 2; i < c.length; ++i)
            EXPECT_EQ((*cameras)[i], nullptr);
    }

    // A null array fails with a different exception class than a short one, so script can tell the
    // two apart.
    TarmicObject* raised = Tarmic::CatchAtBoundary([] { ScriptCamera::GetAllCameras(nullptr); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->m_Class, System::NullReferenceException::Class());
    EXPECT_EQ(ScriptExceptionMessage(raised), "(null)");

    // A camera drawing into a texture is off-screen: it follows the on-screen ones at any depth.
    ::RenderTexture* target = static_cast<::RenderTexture*>(Object::Produce(::RenderTexture::kClassID, 0, kMemTexture, kCreateNormal));
    // Width and height differ, so getters that swapped them would be noticed below.
    target->SetWidth(128);
    target->SetHeight(64);
    ::Camera& offscreen = world.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), -5.0f);
    // This makes the camera off-screen. By depth alone its -5 would put it ahead of b at 0 and a
    // at 1; with the texture set it comes last, at index 2.
    offscreen.SetTargetBuffers(target);
    ScriptCamera* c = ScriptOf<ScriptCamera>(&offscreen);
    ASSERT_EQ(ScriptCamera::get_allCamerasCount(), 3);
    Tarmic::Array<ScriptCamera*>* all = Tarmic::Array<ScriptCamera*>::New(3);
    EXPECT_EQ(ScriptCamera::GetAllCameras(all), 3);
    EXPECT_EQ((*all)[0], b);
    EXPECT_EQ((*all)[1], a);
    EXPECT_EQ((*all)[2], c);
    OrvixEngine::RenderTexture* scriptTarget = c->get_targetTexture();
    ASSERT_EQ(scriptTarget, ScriptOf<OrvixEngine::RenderTexture>(target));
    EXPECT_EQ(scriptTarget->GetRenderTextureWidth(), 128);
    EXPECT_EQ(scriptTarget->GetRenderTextureHeight(), 64);
    EXPECT_EQ(static_cast<OrvixEngine::Texture*>(scriptTarget)->get_width(), 128);
    // The camera lets go of the texture before the texture is destroyed, so it holds no dead
    // target while the world is taken down.
    offscreen.SetTargetBuffers(nullptr);
    DestroySingleObject(target);
}

TEST(CameraScriptAPI, PointerRaycastsAnswerEarlyAndNeverHitLayerTwo)
{
    GraphicsScriptWorld world;
    ::Camera& camera = world.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    ScriptCamera* script = ScriptOf<ScriptCamera>(&camera);
    // The direction has length 2 on purpose: the module must see length 1, which shows that it was
    // normalised on the way.
    const OrvixEngine::Ray ahead{ Vector3::Make(0.0f, 0.0f, 0.0f), Vector3::Make(0.0f, 0.0f, 2.0f) };

    // Without a module both answer null; so does a null camera, never looked at.
    EXPECT_EQ(script->RaycastTry(ahead, 10.0f, -1, OrvixEngine::QueryTriggerInteraction::UseGlobal), nullptr);
    EXPECT_EQ(script->RaycastTry2D(ahead, 10.0f, -1), nullptr);
    // Two checks in one: the inner expectations test the returned null, the outer one that no
    // exception was raised.
    EXPECT_EQ(Tarmic::CatchAtBoundary([&] {
        OrvixEngine::Ray ray = ahead;
        // Called through the internal call itself, because a null camera has to be passed as an
        // argument; a member call needs a real object.
        EXPECT_EQ(OrvixEngine::CallInternal<OrvixEngine::InternalCalls::Camera_RaycastTry>(nullptr, ray, 10.0f, -1,
                      OrvixEngine::QueryTriggerInteraction::UseGlobal), nullptr);
        EXPECT_EQ(OrvixEngine::CallInternal<OrvixEngine::InternalCalls::Camera_RaycastTry2D>(nullptr, ray, 0.0f, -1), nullptr);
    }), nullptr);

    StandInRaycast module;
    ScopedRaycastModule installed(&module);
    ::GameObject& target = world.MakeObject("target", Vector3f(0.0f, 0.0f, 5.0f));
    // With a target set, a cast that got through would return an object, so the nulls below must
    // come from the early checks.
    module.target = &target;

    // Distance 0 is refused before the camera: a null camera gives null, not an exception.
    EXPECT_EQ(Tarmic::CatchAtBoundary([&] {
        OrvixEngine::Ray ray = ahead;
        EXPECT_EQ(OrvixEngine::CallInternal<OrvixEngine::InternalCalls::Camera_RaycastTry>(nullptr, ray, 0.0f, -1,
                      OrvixEngine::QueryTriggerInteraction::UseGlobal), nullptr);
    }), nullptr);
    // A direction of length zero cannot be normalised and is refused like distance 0, even with a
    // valid camera.
    const OrvixEngine::Ray still{ Vector3::Make(0.0f, 0.0f, 0.0f), Vector3::Make(0.0f, 0.0f, 0.0f) };
    EXPECT_EQ(script->RaycastTry(still, 10.0f, -1, OrvixEngine::QueryTriggerInteraction::UseGlobal), nullptr);
    // None of the refused calls above reached the module.
    EXPECT_EQ(module.casts, 0);

    // Past the checks a null camera fails as every camera call does.
    TarmicObject* raised = Tarmic::CatchAtBoundary([&] {
        // Ray, distance and module are all usable here, which leaves the null camera as the one
        // cause of the exception.
        OrvixEngine::Ray ray = ahead;
        OrvixEngine::CallInternal<OrvixEngine::InternalCalls::Camera_RaycastTry>(nullptr, ray, 10.0f, -1, OrvixEngine::QueryTriggerInteraction::UseGlobal);
    });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->m_Class, System::NullReferenceException::Class());

    camera.SetCullingMask(0xFFFFFFFFu);
    EXPECT_EQ(script->RaycastTry(ahead, 10.0f, 0, OrvixEngine::QueryTriggerInteraction::Collide), ScriptOf<OrvixEngine::GameObject>(&target));
    // With all culling bits set, only bit 2 is missing: 0xFFFFFFFF less 4 is 0xFFFFFFFB. The call
    // passed a mask of 0 and still hit.
    EXPECT_EQ(module.lastMask, ~4u) << "culling AND event mask, less layer 2; the argument is not used";
    EXPECT_EQ(module.lastTriggers, 2);
    EXPECT_FLOAT_EQ(module.lastDirection.z, 1.0f) << "the direction arrives normalised";
    // The distance is not scaled by the length of the direction: 10 stays 10 although the ray came
    // in with length 2.
    EXPECT_FLOAT_EQ(module.lastDistance, 10.0f);
    camera.SetCullingMask(1u << 3);
    script->RaycastTry(ahead, 10.0f, -1, OrvixEngine::QueryTriggerInteraction::UseGlobal);
    // The culling mask narrows the result: bit 3 alone, value 8, is untouched by the removal of
    // bit 2.
    EXPECT_EQ(module.lastMask, 1u << 3);
}

TEST(CameraScriptAPI, ConversionsAtTheScreenCentreAndInTheEyePlane)
{
    GraphicsScriptWorld world;
    ::Camera& camera = world.MakeCamera(Vector3f(1.0f, 2.0f, 3.0f));
    ScriptCamera* script = ScriptOf<ScriptCamera>(&camera);
    // The view is 640 by 480, which makes (320, 240) the centre used in the conversions below.
    const OrvixEngine::Rect rect = script->get_pixelRect();
    EXPECT_EQ(rect.m_Width, 640.0f);
    EXPECT_EQ(rect.m_Height, 480.0f);
    EXPECT_EQ(script->get_pixelWidth(), 640);
    EXPECT_EQ(script->get_pixelHeight(), 480);

    const OrvixEngine::Ray centre = script->ScreenPointToRay(Vector3::Make(320.0f, 240.0f, 0.0f));
    const Vector3f forward = camera.GetGameObject().QueryComponent<Transform>()->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(centre.m_Direction.x, forward.x, 1e-5f);
    EXPECT_NEAR(centre.m_Direction.y, forward.y, 1e-5f);
    EXPECT_NEAR(centre.m_Direction.z, forward.z, 1e-5f);
    // z of the point is not used.
    const OrvixEngine::Ray a = script->ScreenPointToRay(Vector3::Make(10.0f, 20.0f, 0.0f));
    const OrvixEngine::Ray b = script->ScreenPointToRay(Vector3::Make(10.0f, 20.0f, 5.0f));
    // Compared byte for byte, so a different z may not change even the last bit of the ray.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);

    // A point ahead on the axis lands at the centre, its distance in z.
    const Vector3 ahead = script->WorldToScreenPoint(Vector3::Make(1.0f, 2.0f, 13.0f));
    EXPECT_NEAR(ahead.x, 320.0f, 1e-3f);
    EXPECT_NEAR(ahead.y, 240.0f, 1e-3f);
    // The point lies at z 13 and the camera at z 3, so the distance along the view is 10.
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    const Vector3 viewport = script->WorldToViewportPoint(Vector3::Make(1.0f, 2.0f, 13.0f));
    EXPECT_NEAR(viewport.x, 0.5f, 1e-5f);
    EXPECT_NEAR(viewport.y, 0.5f, 1e-5f);
    const Vector3 screenToViewport = script->ScreenToViewportPoint(Vector3::Make(160.0f, 120.0f, 7.0f));
    // 160 / 640 and 120 / 480 both give 0.25, while z passes through unchanged.
    EXPECT_FLOAT_EQ(screenToViewport.x, 0.25f);
    EXPECT_FLOAT_EQ(screenToViewport.y, 0.25f);
    EXPECT_FLOAT_EQ(screenToViewport.z, 7.0f);
    // A point in the eye plane (camera-space z 0) has no screen position.
    const Vector3 eyePlane = script->WorldToScreenPoint(Vector3::Make(4.0f, 2.0f, 3.0f));
    // The point less the camera position (1, 2, 3) is (3, 0, 0). With depth 0 there is nothing to
    // divide by in the projection, and the answer is all zeros.
    EXPECT_EQ(eyePlane.x, 0.0f);
    EXPECT_EQ(eyePlane.y, 0.0f);
    EXPECT_EQ(eyePlane.z, 0.0f);

    // Set from script and read natively; the clip planes below go the other way, so both
    // directions are covered.
    script->set_fieldOfView(30.0f);
    EXPECT_EQ(camera.GetFieldOfView(), 30.0f);
    camera.SetNear(0.5f);
    camera.SetFar(50.0f);
    EXPECT_EQ(script->get_nearClipPlane(), 0.5f);
    EXPECT_EQ(script->get_farClipPlane(), 50.0f);
    EXPECT_EQ(script->get_clearFlags(), static_cast<int32_t>(camera.GetClearFlags()));
    // -1 has all 32 bits set, so by default the event mask takes nothing away from the culling
    // mask in a pointer raycast.
    EXPECT_EQ(script->get_eventMask(), -1);
    EXPECT_EQ(script->get_targetTexture(), nullptr);
}

TEST(CameraScriptAPI, HandlerSlotsCallTheirHandlersInOrderAndNothingWhenEmpty)
{
    GraphicsScriptWorld world;
    ScriptCamera* script = ScriptOf<ScriptCamera>(&world.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f)));
    // Static so that the handlers can reach it without a capture. It outlives the test body, hence
    // the clear before use in a repeated run.
    static std::vector<std::string> s_Calls;
    s_Calls.clear();
    // With empty slots the three calls must simply return; they run outside CatchAtBoundary.
    ScriptCamera::FireOnPreCull(script);
    ScriptCamera::FireOnPreRender(script);
    ScriptCamera::FireOnPostRender(script);
    EXPECT_TRUE(s_Calls.empty());

    ScriptCamera::onPreCull = OrvixEngine::CameraEventHandler::FromLambda([](ScriptCamera*) { s_Calls.push_back("cull 1"); });
    // Combine keeps the order of its arguments: the handler already in the slot runs first, then
    // the new one. The second also checks that the camera is passed along.
    ScriptCamera::onPreCull = OrvixEngine::CameraEventHandler::Combine(ScriptCamera::onPreCull,
        OrvixEngine::CameraEventHandler::FromLambda([](ScriptCamera* camera) { s_Calls.push_back(camera != nullptr ? "cull 2" : "cull null"); }));
    ScriptCamera::onPreRender = OrvixEngine::CameraEventHandler::FromLambda([](ScriptCamera*) { s_Calls.push_back("pre"); });
    ScriptCamera::onPostRender = OrvixEngine::CameraEventHandler::FromLambda([](ScriptCamera*) { s_Calls.push_back("post"); });
    ScriptCamera::FireOnPreCull(script);
    ScriptCamera::FireOnPreRender(script);
    ScriptCamera::FireOnPostRender(script);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{ "cull 1", "cull 2", "pre", "post" }));
    // The slots are static, so handlers left in them would still be called by tests that run
    // later.
    ScriptCamera::onPreCull = ScriptCamera::onPreRender = ScriptCamera::onPostRender = nullptr;
}

TEST(CameraScriptAPI, TheOneDisplayAndItsRebuiltList)
{
    GraphicsScriptWorld world;
    using OrvixEngine::Display;
    Display* main = Display::get_main();
    ASSERT_NE(main, nullptr);
    // The main display's handle is null until the shell's display manager hands over its list; what
    // a display answers is the shell's (tests/Classes/Orvix/DisplayBindingsTests.cpp).
    EXPECT_EQ(main->nativeDisplay, nullptr);

    // Only the addresses serve as display handles; the values are not set or read.
    int handles[2];
    Tarmic::Array<void*>* list = Tarmic::Array<void*>::New(2);
    (*list)[0] = &handles[0];
    (*list)[1] = &handles[1];
    // Rebuilding replaces the whole list, and its first entry becomes the main display.
    Display::RecreateDisplayList(list);
    ASSERT_EQ(Display::displays->m_Length, 2u);
    EXPECT_EQ(Display::get_main(), (*Display::displays)[0]);
    EXPECT_EQ(Display::get_main()->nativeDisplay, &handles[0]);
    EXPECT_EQ((*Display::displays)[1]->nativeDisplay, &handles[1]);

    // An empty list has no first entry to become the main display, which ends in an index
    // exception. A null list fails differently, with a null reference.
    TarmicObject* empty = Tarmic::CatchAtBoundary([] { Display::RecreateDisplayList(Tarmic::Array<void*>::New(0)); });
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->m_Class, System::IndexOutOfRangeException::Class());
    TarmicObject* null = Tarmic::CatchAtBoundary([] { Display::RecreateDisplayList(nullptr); });
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(null->m_Class, System::NullReferenceException::Class());
    // Runs the static setup again, since the list still holds the addresses of the local handles,
    // which end with this test.
    Display::StaticConstruct();
}

namespace
{
    struct PointerState
    {
        Vector3 position = Vector3::Make(320.0f, 240.0f, 0.0f);
        bool down = false;
        bool held = false;
        std::vector<std::string> sent;
    };
    PointerState* s_Pointer = nullptr;

    void PointerPosition(Vector3& out) { out = s_Pointer->position; }
    // A button that went down in this frame also counts as pressed, so setting down alone is
    // enough for a press. Buttons other than 0 read as released.
    bool PointerButton(int32_t button) { return button == 0 && (s_Pointer->down || s_Pointer->held); }
    bool PointerButtonDown(int32_t button) { return button == 0 && s_Pointer->down; }
    // Writes down the instance id and the message name in the order of sending; the value and the
    // options are ignored.
    void RecordMouseMessage(OrvixEngine::GameObject* target, TarmicString* name, TarmicObject*, OrvixEngine::SendMessageOptions)
    {
        s_Pointer->sent.push_back(std::to_string(target->m_InstanceID) + " " + Tarmic::StringToUTF8(name));
    }
}

TEST(CameraScriptAPI, MouseEventsReachTheObjectUnderThePointerThroughTheCameraCalls)
{
    GraphicsScriptWorld world;
    ::Camera& camera = world.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    camera.SetCullingMask(0xFFFFFFFFu);
    StandInRaycast module;
    ScopedRaycastModule installed(&module);
    ::GameObject& target = world.MakeObject("target", Vector3f(0.0f, 0.0f, 5.0f));
    module.target = &target;

    // The pointer and the message sink stand in; every camera call is the registered one.
    PointerState pointer;
    s_Pointer = &pointer;
    using namespace OrvixEngine::MouseEventCalls;
    // The names and the functions are parallel arrays: entry i of one replaces entry i of the
    // other. The casts drop the types, so each signature must match its call by hand.
    const char* const kFaked[] = { kMousePosition, kGetMouseButton, kGetMouseButtonDown, kSendMessage };
    void* const fakes[] = { reinterpret_cast<void*>(&PointerPosition), reinterpret_cast<void*>(&PointerButton),
        reinterpret_cast<void*>(&PointerButtonDown), reinterpret_cast<void*>(&RecordMouseMessage) };
    void* saved[4];
    for (int i = 0; i < 4; ++i)
    {
        // The registered function is looked up before it is overwritten; after the AddInternalCall
        // it could no longer be found under this name.
        saved[i] = Tarmic::LookupInternalCall(kFaked[i]);
        Tarmic::AddInternalCall(kFaked[i], fakes[i]);
    }
    ASSERT_NE(Tarmic::LookupInternalCall(kRaycastTry), nullptr);

    // DoSendMouseEvents remembers the object under the pointer between calls. A fresh start makes
    // the first frame see the target as newly entered.
    OrvixEngine::SendMouseEvents::StaticConstruct();
    const std::string id = std::to_string(target.GetInstanceID());
    // An exception is caught here rather than let through, so that the registered calls are put
    // back before the test can fail on it.
    TarmicObject* raised = Tarmic::CatchAtBoundary([&] {
        // Two frames: the button goes down in the first and is up in the second, with the pointer
        // at rest.
        pointer.down = true;
        OrvixEngine::SendMouseEvents::DoSendMouseEvents(0);
        pointer.down = false;
        OrvixEngine::SendMouseEvents::DoSendMouseEvents(0);
    });
    for (int i = 0; i < 4; ++i)
        Tarmic::AddInternalCall(kFaked[i], saved[i]);
    s_Pointer = nullptr;
    ASSERT_EQ(raised, nullptr);

    // The first three come from the press frame, the last three from the release frame. Enter
    // appears once because the target stays the same, and Click needs the release over the object
    // that was pressed.
    EXPECT_EQ(pointer.sent, (std::vector<std::string>{ id + " OnMouseDown", id + " OnMouseEnter", id + " OnMouseOver", id + " OnMouseClick",
                                id + " OnMouseUp", id + " OnMouseOver" }));
    // One cast for each of the two frames.
    EXPECT_EQ(module.casts, 2);
    EXPECT_NEAR(module.lastDirection.z, 1.0f, 1e-5f) << "the ray through the screen centre runs along the view";
    EXPECT_EQ(module.lastMask, ~4u);
}

namespace
{
    class CameraRaycast2DTest : public Physics2DWorldTest
    {
    };
}

TEST_F(CameraRaycast2DTest, ThePointerRaycastFindsTheTwoDimensionalBoxUnderTheRayButNotOnLayerTwo)
{
    GraphicsScriptWorld world;
    ::GameObject& box = Make("box", Vector3f(0.0f, 0.0f, 5.0f));
    AddBox(box);
    ::Camera& camera = world.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    camera.SetCullingMask(0xFFFFFFFFu);
    ScriptCamera* script = ScriptOf<ScriptCamera>(&camera);
    const OrvixEngine::Ray ahead{ Vector3::Make(0.0f, 0.0f, 0.0f), Vector3::Make(0.0f, 0.0f, 3.0f) };
    // The mask argument is 0 and the box is still found: as in the 3D call, the camera's masks
    // decide.
    EXPECT_EQ(script->RaycastTry2D(ahead, 100.0f, 0), ScriptOf<OrvixEngine::GameObject>(&box));
    // The box stands at z 5, well past a reach of 1.
    EXPECT_EQ(script->RaycastTry2D(ahead, 1.0f, -1), nullptr) << "the box is beyond the distance";
    // Runs parallel to the first ray but 5 units to the side, and so passes the box.
    const OrvixEngine::Ray aside{ Vector3::Make(5.0f, 0.0f, 0.0f), Vector3::Make(0.0f, 0.0f, 1.0f) };
    EXPECT_EQ(script->RaycastTry2D(aside, 100.0f, -1), nullptr);
    // The ray and distance are those that hit above and the culling mask still has all bits set,
    // so the layer alone turns the hit into null.
    box.SetLayer(2);
    EXPECT_EQ(script->RaycastTry2D(ahead, 100.0f, -1), nullptr);
}
