// The components that show the force-touch plug-in at work: a controller that keeps one list of
// touches per frame (from the plug-in, the engine's touches or the mouse), an overlay that reports
// it with the immediate-mode GUI, a spawner of one marker per touch, the marker that follows its
// touch and grows with pressure or contact size, and a sprite that fills the orthographic camera's
// view. They find each other through the controller's instance, which its Awake sets.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Plugins/ForceTouch/ForceTouchPlugin.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixPlugins
{
    struct ForceTouchDebugOverlay;
    struct TouchMarker;

    // Where the overlay's touches came from this frame.
    enum ForceTouchInputSource : int32_t
    {
        kForceTouchSourceNone = -1,
        kForceTouchSourcePlugin = 1,
        kForceTouchSourceEngineTouches = 2,
        kForceTouchSourceMouse = 3,
    };

    struct ForceTouchDemo : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ForceTouchDemo, OrvixEngine::TarmicBehaviour, "OrvixPlugins", "ForceTouchDemo")
        TARMIC_STATIC_FIELD(ForceTouchDemo*, instance, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, mouseFingerId, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Vector2, lastMousePosition, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, scale, Tarmic::kFieldPublic)
        TARMIC_FIELD(ForceTouchList*, touches, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, supportsRadius, Tarmic::kFieldPublic)
        TARMIC_FIELD(ForceTouchState, state, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(OnForceTouchCapability)
        TARMIC_METHOD(RegisterCallback)
        TARMIC_METHOD(RemoveCallback)
        TARMIC_METHOD(FormatTouch)

        void Construct();
        // The first start-up step: the instance, the frame rate, the scale, the radius support and
        // an empty list, before any other of these components reads them.
        void Awake();
        // The second: the capability, then tracking on.
        void Start();
        void Update();
        // The plug-in's capability message: its code as decimal text. Text that is no integer raises
        // FormatException and leaves the state as it was.
        void OnForceTouchCapability(TarmicString* message);
        void RegisterCallback();
        void RemoveCallback();
        static TarmicString* FormatTouch(ForceTouchData touch);

    private:
        void TakeEngineTouches(ForceTouchInputSource& source);
    };

    struct ForceTouchDebugOverlay : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ForceTouchDebugOverlay, OrvixEngine::TarmicBehaviour, "OrvixPlugins", "ForceTouchDebugOverlay")
        TARMIC_FIELD(TarmicString*, lastMessage, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, callbackRegistered, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, inputSource, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GUIStyle*, m_LabelStyle, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::GUIStyle*, m_ButtonStyle, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(OnGUI)
        TARMIC_METHOD(OnDestroy)

        void Construct();
        void OnGUI();
        // The styles' native records go with the overlay rather than wait for the collector, which
        // a quitting player never runs.
        void OnDestroy();
        // The report's lines, without the label's prefix and suffix.
        TarmicString* Report();
    };

    typedef System::Collections::Generic::Dictionary<int32_t, TouchMarker*> TouchMarkerMap;

    struct TouchMarkerSpawner : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(TouchMarkerSpawner, OrvixEngine::TarmicBehaviour, "OrvixPlugins", "TouchMarkerSpawner")
        TARMIC_FIELD(OrvixEngine::GameObject*, markerPrefab, Tarmic::kFieldPublic)
        TARMIC_FIELD(TouchMarkerMap*, markers, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(CreateMarker)
        TARMIC_METHOD(RemoveMarker)

        void Construct();
        void Update();
        void CreateMarker(int32_t touchId);
        void RemoveMarker(int32_t touchId);
    };

    struct TouchMarker : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(TouchMarker, OrvixEngine::TarmicBehaviour, "OrvixPlugins", "TouchMarker")
        TARMIC_FIELD(int32_t, id, Tarmic::kFieldPublic)
        TARMIC_FIELD(TouchMarkerSpawner*, spawner, Tarmic::kFieldPublic)
        TARMIC_METHOD(SetUp)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(Follow)

        void SetUp(TouchMarkerSpawner* owner, int32_t touchId);
        void Update() { Follow(); }
        void Follow();
    };

    struct ScreenFitSprite : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ScreenFitSprite, OrvixEngine::TarmicBehaviour, "OrvixPlugins", "ScreenFitSprite")
        TARMIC_FIELD(int32_t, m_FittedWidth, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_FittedHeight, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(Fit)

        void Start() { Fit(); }
        // Fits again once the screen's size is not the one of the last fit.
        void Update();
        void Fit();
    };

    // The plug-in path of the controller's update: entries that ended last frame go, the others are
    // marked ended; then each tracked record begins, moves or stays.
    void MergeTrackedTouches(ForceTouchList* demo, ForceTouchList* tracked);

    // A marker's local position for a touch at `position` in script screen pixels, or false when the
    // camera is too narrow or low (0 or 1 pixel) or the screen has no height: the marker then keeps
    // the position it has.
    bool TouchMarkerLocalPosition(OrvixEngine::Vector2 position, int32_t cameraPixelWidth, int32_t cameraPixelHeight, float orthographicSize,
        int32_t screenWidth, int32_t screenHeight, OrvixEngine::Vector3& out);
    // By pressure where the device measures it, else by the contact radius, else half size.
    OrvixEngine::Vector3 TouchMarkerLocalScale(const ForceTouchData& touch);
    // The scale that stretches a sprite of this bounds size over the camera's view, or false for a
    // sprite without area or a screen without height: the sprite then keeps its scale.
    bool ScreenFitScale(OrvixEngine::Vector3 boundsSize, float orthographicSize, int32_t screenWidth, int32_t screenHeight,
        OrvixEngine::Vector3& out);
}

TARMIC_EXTERN_TABLE(OrvixPlugins::ForceTouchDemo)
TARMIC_EXTERN_TABLE(OrvixPlugins::ForceTouchDebugOverlay)
TARMIC_EXTERN_TABLE(OrvixPlugins::TouchMarkerSpawner)
TARMIC_EXTERN_TABLE(OrvixPlugins::TouchMarker)
TARMIC_EXTERN_TABLE(OrvixPlugins::ScreenFitSprite)
