// Stand-ins for the engine classes whose code comes later (renderers, text meshes,
// cameras, audio, canvases), registered with their real class IDs, plus small recording
// components, the message handlers they use, and a test-side teardown of game objects.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/Core/Transform/Transform.h"

#define ORVIX_TEST_STAND_IN(Name, Base, ID, Text, Abstract)             \
    class Name : public Base                                            \
    {                                                                   \
    public:                                                             \
        typedef Base Super;                                             \
        static constexpr int32_t kClassID = ID;                         \
        static constexpr const char* kClassName = Text;                 \
        static constexpr bool kIsAbstract = Abstract;                   \
        explicit Name(MemLabelId label) : Base(label) {}                \
        int32_t GetClassIDVirtual() const override { return kClassID; } \
    };

// A native behaviour keeps its own registry; the stand-ins join none.
class NativeBehaviourStandIn : public Behaviour
{
public:
    explicit NativeBehaviourStandIn(MemLabelId label) : Behaviour(label) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

ORVIX_TEST_STAND_IN(RendererStandIn, Component, 25, "Renderer", true)
ORVIX_TEST_STAND_IN(MeshRendererStandIn, RendererStandIn, 23, "MeshRenderer", false)
ORVIX_TEST_STAND_IN(SpriteRendererStandIn, RendererStandIn, 212, "SpriteRenderer", false)
ORVIX_TEST_STAND_IN(TextMeshStandIn, Component, 102, "TextMesh", false)
ORVIX_TEST_STAND_IN(MeshFilterStandIn, Component, 33, "MeshFilter", false)
ORVIX_TEST_STAND_IN(CameraStandIn, NativeBehaviourStandIn, 20, "Camera", false)
ORVIX_TEST_STAND_IN(LightStandIn, NativeBehaviourStandIn, 108, "Light", false)
ORVIX_TEST_STAND_IN(CanvasStandIn, NativeBehaviourStandIn, 223, "Canvas", false)
ORVIX_TEST_STAND_IN(AudioBehaviourStandIn, NativeBehaviourStandIn, 180, "AudioBehaviour", true)
ORVIX_TEST_STAND_IN(AudioSourceStandIn, AudioBehaviourStandIn, 82, "AudioSource", false)
ORVIX_TEST_STAND_IN(AudioListenerStandIn, AudioBehaviourStandIn, 81, "AudioListener", false)
// A filter that needs some audio behaviour: requiring an abstract class.
ORVIX_TEST_STAND_IN(AudioFilterStandIn, NativeBehaviourStandIn, 169, "AudioFilterStandIn", false)

// Everything that happens to recording components lands here, in order: "Awake a 8",
// "Deactivate a 0", "OnLayersChanged a", ...
std::vector<std::string>& TestEventLog();

// Records its after-load calls, deactivations and the messages it handles. An action can be set
// to run inside the next matching call, to change the world from inside a callback.
class RecordingComponent : public Component
{
public:
    typedef Component Super;
    static constexpr int32_t kClassID = 306;
    static constexpr const char* kClassName = "RecordingComponent";
    static constexpr bool kIsAbstract = false;

    explicit RecordingComponent(MemLabelId label) : Component(label) {}
    int32_t GetClassIDVirtual() const override { return kClassID; }
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    uint32_t GetSupportedMessages() override { return m_SupportedMask; }
    void SupportedMessagesDidChange(uint32_t mask) override { m_SeenMask = mask; }

    // The label used in the log; the game object's name when empty.
    std::string m_Label;
    uint32_t m_SupportedMask = 0;
    uint32_t m_SeenMask = 0;
    // The x of every root-motion delta it took ("OnAnimatorMoveBuiltin").
    float m_RootMotionTaken = 0.0f;
    // Runs once, from inside the named callback ("Awake", "Deactivate" or a message name).
    std::string m_ActionOn;
    void (*m_Action)(RecordingComponent& self) = nullptr;
    void* m_ActionTarget = nullptr;

    std::string LogName() const;
    void RunActionFor(const char* callback);
};

// The script behaviour class is the script bridge's; until it registers its own, a stand-in with
// the real ID lets the rules and the after-load order run against it.
ORVIX_TEST_STAND_IN(ScriptBehaviourStandIn, NativeBehaviourStandIn, 114, "TarmicBehaviour", false)

// A component without handlers of its own, derived from the renderer stand-in.
ORVIX_TEST_STAND_IN(RendererChildStandIn, RendererStandIn, 309, "RendererChildStandIn", false)

// A behaviour that receives every script-visible message through a generic handler, as script
// behaviours do; its can-handle test answers from m_Handles.
class GenericHandlerBehaviour : public NativeBehaviourStandIn
{
public:
    typedef NativeBehaviourStandIn Super;
    static constexpr int32_t kClassID = 308;
    static constexpr const char* kClassName = "GenericHandlerBehaviour";
    static constexpr bool kIsAbstract = false;
    explicit GenericHandlerBehaviour(MemLabelId label) : NativeBehaviourStandIn(label) {}
    int32_t GetClassIDVirtual() const override { return kClassID; }

    std::vector<std::string> m_Received;
    bool m_Handles = true;
};

// Registers every stand-in and test class, numbers the messages, registers the test handlers,
// builds the send tables and installs the transform hooks; once per process.
void EnsureGameObjectTestEnvironment();

// A game object with a Transform and the given name, made through the engine's
// CreateGameObject; parent may be null.
GameObject& MakeGameObject(const char* name, GameObject* parent = nullptr);
Transform& TransformOf(GameObject& gameObject);
RecordingComponent& AddRecorder(GameObject& gameObject, const char* label = "");

// Tears a game object and its children down the way destruction does: deactivate, tell every
// component, then free components and game objects, children first.
void DestroyGameObjectForTests(GameObject* gameObject);
// A single component: deactivate, tell it, take it out of the list, free it.
void DestroyComponentForTests(Component* component);
