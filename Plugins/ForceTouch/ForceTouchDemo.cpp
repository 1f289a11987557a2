/*
 * Each frame the demo brings one touch list up to date, from the plug-in while it is tracking and
 * otherwise from the engine's touches or the mouse. The spawner makes a marker for each id in the
 * list that has none, and a marker follows its id and destroys itself once the id is gone. The
 * overlay prints the same list and switches tracking and the capability callback. These classes,
 * and the sprite fitter for its camera, reach the demo through its static instance, so Awake must
 * have run before they do.
 */
#include "Plugins/ForceTouch/ForceTouchDemo.h"

#include <cstdio>
#include <string>

#include "Platform/Tarmic/ClassLibrary/NumberFormat.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUIContent.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/TextGenerator.h"
#include "Scripts/Engine/Transform.h"

namespace OrvixPlugins
{
    TARMIC_REGISTER_CLASS(kImageName, ForceTouchDemo)
    TARMIC_REGISTER_CLASS(kImageName, ForceTouchDebugOverlay)
    TARMIC_REGISTER_CLASS(kImageName, TouchMarkerSpawner)
    TARMIC_REGISTER_CLASS(kImageName, TouchMarker)
    TARMIC_REGISTER_CLASS(kImageName, ScreenFitSprite)

    using OrvixEngine::Color;
    using OrvixEngine::Input;
    using OrvixEngine::Rect;
    using OrvixEngine::Screen;
    using OrvixEngine::Vector2;
    using OrvixEngine::Vector3;

    namespace
    {
        // These numbers share the phase field with the engine's own touch phases, which
        // TakeEngineTouches stores with a plain cast, so the two numberings have to agree.
        constexpr int32_t kPhaseBegan = 0;
        constexpr int32_t kPhaseMoved = 1;
        constexpr int32_t kPhaseStationary = 2;
        constexpr int32_t kPhaseEnded = 3;
        // Below this squared length a delta counts as no movement.
        constexpr float kNoMovement = 9.9999994e-11f;
        constexpr int32_t kDemoFrameRate = 60;
        constexpr int32_t kMouseButton = 0;

        constexpr const char* kInitialMessage = "No capability message yet.";
        // The overlay's texts carry their font size in markup around them.
        constexpr const char* kSizePrefix = "<size=";
        constexpr const char* kSizeSeparator = ">";
        constexpr const char* kSizeSuffix = "</size>";

        // Compares squared lengths and so needs no square root: a delta of (0.001, 0) gives
        // 0.000001 and counts as movement, a zero delta does not.
        bool Moved(Vector2 delta) { return delta.x * delta.x + delta.y * delta.y >= kNoMovement; }

        // Fills an entry for a source that measures neither pressure nor contact size.
        // TouchMarkerLocalScale reads the negative maximum and radius as absent, so such a touch
        // gets the fixed half-size marker.
        ForceTouchData EngineDefaults(int32_t id, int32_t phase, Vector2 position, Vector2 delta)
        {
            ForceTouchData entry{};
            entry.id = id;
            entry.phase = phase;
            entry.position = position;
            entry.deltaPosition = delta;
            entry.force = 1.0f;
            entry.maximumPossibleForce = -1.0f;
            entry.radius = -1.0f;
            entry.radiusTolerance = 0.0f;
            return entry;
        }

        // Null becomes empty text, so the overlay can print a last message that was delivered as
        // null.
        std::string Utf8(TarmicString* text) { return text != nullptr ? Tarmic::StringToUTF8(text) : std::string(); }

        std::string Number(float value) { return Tarmic::FormatSingle(value); }

        // Callers use the result without a check and rely on the raise to leave the method when
        // there is no demo.
        ForceTouchDemo* RequireDemo()
        {
            if (ForceTouchDemo::instance == nullptr)
                Tarmic::RaiseNullReference("There is no force-touch demo in the scene.");
            return ForceTouchDemo::instance;
        }

        // The camera is looked up on the demo's own object, so the demo has to sit on the camera
        // that shows the markers.
        OrvixEngine::Camera* RequireDemoCamera()
        {
            OrvixEngine::Camera* camera = RequireDemo()->GetComponent<OrvixEngine::Camera>();
            if (camera == nullptr)
                Tarmic::RaiseNullReference("The force-touch demo has no camera.");
            return camera;
        }

        std::string Sized(const std::string& text, float scale)
        {
            // The font size is cut to a whole number: scale 1.5 gives <size=24>, and 1.3 gives
            // 20.8 and so <size=20>.
            return kSizePrefix + std::to_string(int32_t(16.0f * scale)) + kSizeSeparator + text + kSizeSuffix;
        }

        OrvixEngine::GUIContent* Content(const std::string& text)
        {
            return OrvixEngine::GUIContent::New(Tarmic::StringNewUTF8(text.c_str()));
        }

        const char* SourceText(int32_t source)
        {
            switch (source)
            {
                case kForceTouchSourcePlugin:
                    return "Source: force-touch plug-in";
                case kForceTouchSourceEngineTouches:
                    return "Source: engine touches";
                case kForceTouchSourceMouse:
                    return "Source: mouse";
                default:
                    return "Source: none";
            }
        }

        const char* StateText(ForceTouchState state)
        {
            // With no default here the compiler can warn when a state is added and not named; a
            // value outside the enum falls through to the last return.
            switch (state)
            {
                case ForceTouchState::Available:
                    return "Force touch: available";
                case ForceTouchState::Unavailable:
                    return "Force touch: unavailable";
                case ForceTouchState::Undetermined:
                    return "Force touch: undetermined";
                case ForceTouchState::Unsupported:
                    return "Force touch: unsupported";
            }
            return "Force touch: unknown";
        }
    }

    // Marks everything as ended, then revives what the plug-in still tracks. A vanished touch
    // therefore stays for one merge in the ended phase, where readers can see it, and the next
    // merge removes it. With 5 and 7 in the list and 7 and 9 tracked, 5 is left ended, 7 becomes
    // moved or stationary and 9 is added as began; the merge after that drops 5.
    void MergeTrackedTouches(ForceTouchList* demo, ForceTouchList* tracked)
    {
        // Runs backwards because RemoveAt shifts the later items down, and those have already been
        // handled.
        for (int32_t i = demo->get_Count() - 1; i >= 0; --i)
        {
            ForceTouchData entry = demo->get_Item(i);
            if (entry.phase == kPhaseEnded)
            {
                demo->RemoveAt(i);
                continue;
            }
            entry.phase = kPhaseEnded;
            // The entry is a local copy, so the new phase has to be written back.
            demo->set_Item(i, entry);
        }
        for (int32_t k = 0; k < tracked->get_Count(); ++k)
        {
            ForceTouchData touch = tracked->get_Item(k);
            int32_t found = -1;
            for (int32_t i = 0; i < demo->get_Count() && found < 0; ++i)
                if (demo->get_Item(i).id == touch.id)
                    found = i;
            if (found < 0)
            {
                // The phase is decided here from the list alone; whatever the tracked entry
                // carried is overwritten in both cases. An id that comes back after its ended
                // entry was removed starts again as began.
                touch.phase = kPhaseBegan;
                demo->Add(touch);
                continue;
            }
            touch.phase = Moved(touch.deltaPosition) ? kPhaseMoved : kPhaseStationary;
            // Replaces the whole entry, so position, force and radius are the latest ones and the
            // ended mark goes away.
            demo->set_Item(found, touch);
        }
    }

    // Maps a pixel to -1..1 across the camera, then to units, the orthographic size being half the
    // visible height. With a 200 x 100 camera and screen and size 5, the aspect is 2 and pixel
    // (150, 50) gives x = 0.5 * 5 * 2 = 5 and y = 0. On false, `out` is left alone.
    bool TouchMarkerLocalPosition(Vector2 position, int32_t cameraPixelWidth, int32_t cameraPixelHeight, float orthographicSize,
        int32_t screenWidth, int32_t screenHeight, Vector3& out)
    {
        const int32_t halfWidth = cameraPixelWidth / 2;
        const int32_t halfHeight = cameraPixelHeight / 2;
        // A camera of 0 or 1 pixel has no half to divide by.
        if (halfWidth == 0 || halfHeight == 0 || screenHeight == 0)
            return false;
        // Both sides are cast first; dividing 750 by 1334 as integers would give 0 and put each
        // marker on the centre line.
        const float aspect = float(screenWidth) / float(screenHeight);
        out = Vector3::Make((position.x / float(halfWidth) - 1.0f) * orthographicSize * aspect,
            (position.y / float(halfHeight) - 1.0f) * orthographicSize, 0.0f);
        return true;
    }

    Vector3 TouchMarkerLocalScale(const ForceTouchData& touch)
    {
        // Pressure comes first when the platform measured it: a force of 2 out of 4 gives a marker
        // at half size. The -1 of a touch without pressure fails this test and moves on to the
        // radius.
        if (touch.maximumPossibleForce >= 0.0f)
            return Vector3::get_one() * (touch.force / touch.maximumPossibleForce);
        if (touch.radius > 0.0f)
        {
            // The radius is judged in multiples of its tolerance. A ratio of 4 or less gives the
            // smallest scale, 0.1, and 10 or more gives 1; a ratio of 7 gives t = 3, halfway
            // between them, 0.55.
            const float t = OrvixEngine::Mathf::Clamp(touch.radius / touch.radiusTolerance - 4.0f, 0.0f, 6.0f);
            return Vector3::Lerp(Vector3::Make(0.1f, 0.1f, 0.1f), Vector3::get_one(), t / 6.0f);
        }
        return Vector3::Make(0.5f, 0.5f, 0.5f);
    }

    // The visible height is twice the orthographic size and the width follows from the screen's
    // shape. With size 5, a 200 x 100 screen and a 4 x 2 sprite, h is 10, w is 20 and the scale is
    // (5, 5, 1). Each axis is fitted on its own, so the sprite is stretched to fill the screen.
    // The zero tests keep the divisions below valid.
    bool ScreenFitScale(Vector3 boundsSize, float orthographicSize, int32_t screenWidth, int32_t screenHeight, Vector3& out)
    {
        if (boundsSize.x == 0.0f || boundsSize.y == 0.0f || screenHeight == 0)
            return false;
        const double h = 2.0 * double(orthographicSize);
        const double w = h / double(screenHeight) * double(screenWidth);
        out = Vector3::Make(float(w / double(boundsSize.x)), float(h / double(boundsSize.y)), 1.0f);
        return true;
    }

    void ForceTouchDemo::Construct()
    {
        // The native table hands out ids from 0 to 65534, so -1 cannot be taken for one of them. A
        // mouse entry left in the list when tracking starts is therefore ended by the next merge.
        mouseFingerId = -1;
        scale = 1.0f;
        state = ForceTouchState::Available;
    }

    void ForceTouchDemo::Awake()
    {
        instance = this;
        OrvixEngine::Application::set_targetFrameRate(kDemoFrameRate);
        scale = ForceTouchPlugin::GetScreenScale();
        supportsRadius = ForceTouchPlugin::SupportsRadius();
        // The spawner, the markers and the overlay read this list without a null check, so it has
        // to exist before any of them runs.
        touches = ForceTouchList::New();
    }

    void ForceTouchDemo::Start()
    {
        state = ForceTouchPlugin::GetForceTouchState();
        ForceTouchPlugin::StartTracking();
    }

    void ForceTouchDemo::Update()
    {
        ForceTouchDebugOverlay* overlay = GetComponent<ForceTouchDebugOverlay>();
        // Cleared first and set again at the end, so that if the work between raises, the overlay
        // shows no source instead of the last frame's.
        if (overlay != nullptr)
            overlay->inputSource = kForceTouchSourceNone;
        ForceTouchInputSource source = kForceTouchSourceNone;
        // While tracking, the list is carried over from frame to frame and merged; the other
        // branch builds it afresh each time.
        if (ForceTouchPlugin::IsTracking)
        {
            MergeTrackedTouches(touches, ForceTouchPlugin::GetTouches());
            source = kForceTouchSourcePlugin;
        }
        else
            TakeEngineTouches(source);
        if (overlay != nullptr)
            overlay->inputSource = source;
    }

    // Writes `source` only when it has added something, so with no touch and no button the
    // caller's "none" stands and the list stays empty.
    void ForceTouchDemo::TakeEngineTouches(ForceTouchInputSource& source)
    {
        touches->Clear();
        const int32_t count = Input::get_touchCount();
        if (count > 0)
        {
            for (int32_t i = 0; i < count; ++i)
            {
                const OrvixEngine::Touch touch = Input::GetTouch(i);
                touches->Add(EngineDefaults(touch.get_fingerId(), int32_t(touch.get_phase()), touch.get_position(), touch.get_deltaPosition()));
            }
            source = kForceTouchSourceEngineTouches;
            return;
        }
        // The mouse is asked only when the engine reports no touches, so one frame never mixes the
        // two.
        const Vector3 mouse = Input::get_mousePosition();
        const Vector2 position = Vector2::Make(mouse.x, mouse.y);
        int32_t phase = kPhaseBegan;
        Vector2 delta = Vector2::get_zero();
        // The press is tested before the held state, because on the frame of the press the button
        // is already held too and the entry would come out as moved or stationary. The delta stays
        // zero here, since lastMousePosition still belongs to an earlier press.
        if (Input::GetMouseButtonDown(kMouseButton))
            phase = kPhaseBegan;
        else if (Input::GetMouseButtonUp(kMouseButton))
        {
            phase = kPhaseEnded;
            delta = position - lastMousePosition;
        }
        else if (Input::GetMouseButton(kMouseButton))
        {
            delta = position - lastMousePosition;
            phase = Moved(delta) ? kPhaseMoved : kPhaseStationary;
        }
        else
            return;
        touches->Add(EngineDefaults(mouseFingerId, phase, position, delta));
        // Stored only on frames that added a mouse entry, which is enough: the next held or
        // released frame measures its delta from here.
        lastMousePosition = position;
        source = kForceTouchSourceMouse;
    }

    void ForceTouchDemo::OnForceTouchCapability(TarmicString* message)
    {
        ForceTouchDebugOverlay* overlay = GetComponent<ForceTouchDebugOverlay>();
        // The raw text is stored before it is parsed, so the overlay shows what arrived even if
        // parsing fails.
        if (overlay != nullptr)
            overlay->lastMessage = message;
        state = ForceTouchPlugin::StateFromCode(Tarmic::ParseInt32(message));
    }

    void ForceTouchDemo::RegisterCallback()
    {
        // The receiver is named by a plain string, so renaming OnForceTouchCapability means
        // changing it here as well.
        ForceTouchPlugin::SetCallback(gameObject()->GetName(), Tarmic::StringNewUTF8("OnForceTouchCapability"));
    }

    void ForceTouchDemo::RemoveCallback() { ForceTouchPlugin::RemoveCallback(); }

    TarmicString* ForceTouchDemo::FormatTouch(ForceTouchData touch)
    {
        // Absent readings are printed as they are: a mouse touch shows force 1 of -1 and radius
        // -1.
        const std::string text = "Touch " + std::to_string(touch.id) + " at (" + Number(touch.position.x) + ", " + Number(touch.position.y) +
            ") force " + Number(touch.force) + " of " + Number(touch.maximumPossibleForce) + ", radius " + Number(touch.radius) + " ± " +
            Number(touch.radiusTolerance);
        return Tarmic::StringNewUTF8(text.c_str());
    }

    void ForceTouchDebugOverlay::Construct()
    {
        lastMessage = Tarmic::StringNewUTF8(kInitialMessage);
        inputSource = kForceTouchSourceNone;
    }

    TarmicString* ForceTouchDebugOverlay::Report()
    {
        ForceTouchDemo* demo = RequireDemo();
        std::string report = SourceText(inputSource);
        report += std::string("\nRadius supported: ") + (demo->supportsRadius ? "True" : "False");
        report += std::string("\n") + StateText(demo->state);
        report += "\nLast message: " + Utf8(lastMessage);
        if (demo->touches->get_Count() == 0)
            report += "\nNo touches.";
        else
        {
            report += "\nTouches:";
            // The phase is not printed, so a touch that has just ended still has its line while it
            // stays in the list.
            for (int32_t i = 0; i < demo->touches->get_Count(); ++i)
                report += "\n" + Utf8(ForceTouchDemo::FormatTouch(demo->touches->get_Item(i)));
        }
        return Tarmic::StringNewUTF8(report.c_str());
    }

    void ForceTouchDebugOverlay::OnGUI()
    {
        ForceTouchDemo* demo = RequireDemo();
        // Margins, heights and font sizes are all multiplied by this scale, which keeps the layout
        // in proportion on dense screens.
        const float u = demo->scale;
        const float width = float(Screen::get_width());
        const float height = float(Screen::get_height());
        // Halved as an integer, so the two lower buttons meet at a whole pixel: a width of 401
        // gives 200.
        const float half = float(Screen::get_width() / 2);
        // The styles are made on the first call and kept, since OnGUI runs again and again;
        // OnDestroy releases them.
        if (m_LabelStyle == nullptr)
            m_LabelStyle = OrvixEngine::GUIStyle::New();
        if (m_ButtonStyle == nullptr)
            m_ButtonStyle = OrvixEngine::GUIStyle::New();

        m_LabelStyle->set_alignment(OrvixEngine::TextAnchor::UpperLeft);
        OrvixEngine::GUI::set_color(Color::Make(0.0f, 0.0f, 0.0f, 1.0f));
        const Rect reportRect = Rect::Make(10.0f * u, 10.0f * u, width - 20.0f * u, height - 20.0f * u);
        OrvixEngine::GUI::Label(reportRect, Content(Sized(Utf8(Report()), u)), m_LabelStyle);
        // Back to white, or the buttons below would be tinted with the label's black.
        OrvixEngine::GUI::set_color(Color::get_white());

        // With width 400 and scale 1 this button spans 10 to 195 and its neighbour 205 to 390,
        // leaving 10 at each edge and 10 between them. The wide button sits 50 higher, 10 clear of
        // this row.
        const Rect left = Rect::Make(10.0f * u, height - 50.0f * u, half - 15.0f * u, 40.0f * u);
        if (OrvixEngine::GUI::Button(left, Content(Sized(ForceTouchPlugin::IsTracking ? "Stop tracking" : "Start tracking", u)), m_ButtonStyle))
        {
            if (ForceTouchPlugin::IsTracking)
                ForceTouchPlugin::StopTracking();
            else
                ForceTouchPlugin::StartTracking();
        }
        const Rect right = Rect::Make(half + 5.0f * u, height - 50.0f * u, half - 15.0f * u, 40.0f * u);
        // Otherwise the state is taken only at Start and from callback messages, so this refreshes
        // it without a registered callback.
        if (OrvixEngine::GUI::Button(right, Content(Sized("Ask the capability", u)), m_ButtonStyle))
            demo->state = ForceTouchPlugin::GetForceTouchState();
        const Rect wide = Rect::Make(10.0f * u, height - 100.0f * u, width - 20.0f * u, 40.0f * u);
        if (OrvixEngine::GUI::Button(wide, Content(Sized(callbackRegistered ? "Remove the capability callback" : "Register the capability callback", u)),
                m_ButtonStyle))
        {
            // Reset in both directions, so a message from an earlier registration is not mistaken
            // for a new one.
            lastMessage = Tarmic::StringNewUTF8(kInitialMessage);
            if (callbackRegistered)
                demo->RemoveCallback();
            else
                demo->RegisterCallback();
            callbackRegistered = !callbackRegistered;
        }
    }

    void ForceTouchDebugOverlay::OnDestroy()
    {
        // Goes over the addresses of the fields, so the fields themselves become null. Cleanup
        // needs the style and has to come before that.
        for (OrvixEngine::GUIStyle** style : { &m_LabelStyle, &m_ButtonStyle })
        {
            if (*style != nullptr)
                OrvixEngine::CallInternal<OrvixEngine::InternalCalls::GUIStyle_Cleanup>(*style);
            *style = nullptr;
        }
    }

    void TouchMarkerSpawner::Construct() { markers = TouchMarkerMap::New(); }

    // An id that already has a marker is skipped, because the marker moves itself; this only fills
    // gaps.
    void TouchMarkerSpawner::Update()
    {
        ForceTouchList* touches = RequireDemo()->touches;
        for (int32_t i = 0; i < touches->get_Count(); ++i)
        {
            const int32_t id = touches->get_Item(i).id;
            if (!markers->ContainsKey(id))
                CreateMarker(id);
        }
    }

    void TouchMarkerSpawner::CreateMarker(int32_t touchId)
    {
        OrvixEngine::GameObject* clone = OrvixEngine::Object::Instantiate<OrvixEngine::GameObject>(markerPrefab);
        if (clone == nullptr)
            Tarmic::RaiseNullReference("The touch marker prefab could not be cloned.");
        // A prefab kept inactive in the scene does not follow touches itself; its clones do.
        clone->SetActive(true);
        TouchMarker* marker = clone->GetComponent<TouchMarker>();
        if (marker == nullptr)
            Tarmic::RaiseNullReference("The touch marker prefab has no TouchMarker.");
        // SetUp must come before Follow, which searches for the id set here. Following at once
        // puts the clone on its touch straight away instead of at the prefab's position. The id
        // has just been read from the list, so Follow finds it and does not destroy the marker
        // before it is entered in the map.
        marker->SetUp(this, touchId);
        marker->Follow();
        markers->set_Item(touchId, marker);
    }

    // Only forgets the marker; the marker destroys its own object in Follow.
    void TouchMarkerSpawner::RemoveMarker(int32_t touchId) { markers->Remove(touchId); }

    void TouchMarker::SetUp(TouchMarkerSpawner* owner, int32_t touchId)
    {
        spawner = owner;
        id = touchId;
    }

    void TouchMarker::Follow()
    {
        ForceTouchList* touches = RequireDemo()->touches;
        int32_t found = -1;
        for (int32_t i = 0; i < touches->get_Count() && found < 0; ++i)
            if (touches->get_Item(i).id == id)
                found = i;
        // The touch has left the list. The map entry has to go along with the object, or the
        // spawner would go on seeing a marker for this id and make none when the id is used again.
        if (found < 0)
        {
            OrvixEngine::Object::Destroy(gameObject());
            if (spawner != nullptr)
                spawner->RemoveMarker(id);
            return;
        }
        const ForceTouchData touch = touches->get_Item(found);
        OrvixEngine::Camera* camera = RequireDemoCamera();
        Vector3 position;
        // When no position can be worked out, the marker keeps its last one and only the scale
        // below changes.
        if (TouchMarkerLocalPosition(touch.position, camera->get_pixelWidth(), camera->get_pixelHeight(), camera->get_orthographicSize(),
                Screen::get_width(), Screen::get_height(), position))
            transform()->SetLocalPosition(position);
        transform()->SetLocalScale(TouchMarkerLocalScale(touch));
    }

    void ScreenFitSprite::Update()
    {
        // Fits again only when the screen size differs from the last fit; a new sprite or camera
        // size alone does not trigger it.
        if (Screen::get_width() != m_FittedWidth || Screen::get_height() != m_FittedHeight)
            Fit();
    }

    void ScreenFitSprite::Fit()
    {
        // Recorded before the renderer is looked up, so an object without one is not tried again
        // each frame but only at the next change of size.
        m_FittedWidth = Screen::get_width();
        m_FittedHeight = Screen::get_height();
        OrvixEngine::SpriteRenderer* renderer = GetComponent<OrvixEngine::SpriteRenderer>();
        if (renderer == nullptr)
            return;
        OrvixEngine::Transform* own = transform();
        // Kept because the scale is set to one below; if no fit can be worked out, this value is
        // put back.
        const Vector3 before = own->GetLocalScale();
        own->SetLocalScale(Vector3::get_one());
        OrvixEngine::Sprite* sprite = renderer->get_sprite();
        if (sprite == nullptr)
            Tarmic::RaiseNullReference("The screen-fit sprite has no sprite.");
        OrvixEngine::Camera* camera = RequireDemoCamera();
        Vector3 fitted;
        if (ScreenFitScale(sprite->get_bounds().get_size(), camera->get_orthographicSize(), Screen::get_width(), Screen::get_height(), fitted))
            own->SetLocalScale(fitted);
        else
            own->SetLocalScale(before);
    }
}

TARMIC_DEFINE_TABLE(OrvixPlugins::ForceTouchDemo)
TARMIC_DEFINE_TABLE(OrvixPlugins::ForceTouchDebugOverlay)
TARMIC_DEFINE_TABLE(OrvixPlugins::TouchMarkerSpawner)
TARMIC_DEFINE_TABLE(OrvixPlugins::TouchMarker)
TARMIC_DEFINE_TABLE(OrvixPlugins::ScreenFitSprite)
