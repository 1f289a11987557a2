// The stand-in classes, their registration and message handlers, and the test teardown.
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

#include <algorithm>
#include <cstdlib>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/ComponentRequirements.h"
#include "Runtime/Core/GameObject/RootMotionData.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"

namespace
{
    // One log shared by the recorders and the renderer handlers, so a test can compare the order
    // of events across objects. It lasts for the whole process, and each test has to clear it.
    std::vector<std::string> s_EventLog;

    void RecordMessage(Component* receiver, int32_t messageID, MessageData& data)
    {
        RecordingComponent& self = static_cast<RecordingComponent&>(*receiver);
        const char* name = GetMessageHandler().MessageIDToName(messageID);
        std::string entry = std::string(name) + " " + self.LogName();
        // The level-loaded message carries the build index.
        if (messageID == kLevelWasLoaded.messageID)
            entry += " " + std::to_string(data.GetData<int32_t>());
        // The entry is pushed before the action runs, so events the action causes come after the
        // message that set it off. Nothing touches the receiver after the action.
        s_EventLog.push_back(entry);
        self.RunActionFor(name);
    }

    // Takes the animator's built-in move, as a rigidbody does: recorded with the delta's x, and
    // marked applied so the animator leaves the transform alone.
    void RecordRootMotion(Component* receiver, int32_t, MessageData& data)
    {
        RecordingComponent& self = static_cast<RecordingComponent&>(*receiver);
        // The message carries a pointer, so setting didApply below changes the sender's own data.
        // With no motion nothing is recorded or marked.
        RootMotionData* motion = data.GetData<RootMotionData*>();
        if (motion == nullptr)
            return;
        s_EventLog.push_back("OnAnimatorMoveBuiltin " + self.LogName());
        self.m_RootMotionTaken += motion->deltaPosition.x;
        motion->didApply = true;
    }

    void RendererMessage(Component* receiver, int32_t messageID, MessageData&)
    {
        // Entries here carry the receiver's class name where a recorder's carry its label.
        s_EventLog.push_back(std::string("Renderer ") + GetMessageHandler().MessageIDToName(messageID) + " " + receiver->GetClassName());
    }

    void GenericMessage(Component* receiver, int32_t messageID, MessageData&)
    {
        // Kept on the receiver and not in the shared log, so these messages do not disturb
        // comparisons of that log.
        static_cast<GenericHandlerBehaviour*>(receiver)->m_Received.push_back(GetMessageHandler().MessageIDToName(messageID));
    }

    bool GenericCanHandle(Component* receiver, int32_t)
    {
        // The answer is the same for every message ID: one flag on the receiver switches all of
        // them on or off.
        return static_cast<GenericHandlerBehaviour*>(receiver)->m_Handles;
    }

    // A binary that links the real class of a stand-in's ID registers that one instead.
    template<class T>
    void Register(ClassRegistry& registry)
    {
        const ClassRegistrationEntry* entry = registry.GetRegistrationEntry(T::kClassID);
        if (entry != nullptr && entry->registration != nullptr)
            return;
        registry.RegisterClassCallback(T::kClassID, &RegisterObjectClass<T>, nullptr, nullptr, nullptr);
    }

    // Lists children ahead of their parent: a root with children A and B, where A has a child A1,
    // gives A1, A, B, root. Destroying in this order never removes a parent before its children. A
    // child transform without a game object is passed over together with what lies below it.
    void CollectDepthFirst(GameObject& gameObject, std::vector<GameObject*>& out)
    {
        if (Component* transform = gameObject.GetTransformPtr())
            for (Transform* child : static_cast<Transform*>(transform)->GetChildren())
                if (child->GetGameObjectPtr() != nullptr)
                    CollectDepthFirst(child->GetGameObject(), out);
        out.push_back(&gameObject);
    }
}

std::vector<std::string>& TestEventLog()
{
    return s_EventLog;
}

// Falls back from the label to the game object's name, and to "?" for a recorder attached to
// nothing.
std::string RecordingComponent::LogName() const
{
    if (!m_Label.empty())
        return m_Label;
    return GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetName() : "?";
}

void RecordingComponent::RunActionFor(const char* callback)
{
    if (m_Action == nullptr || m_ActionOn != callback)
        return;
    void (*action)(RecordingComponent&) = m_Action;
    // Cleared before the call, so an action runs once even if it triggers the same callback again.
    // The local copy also means no member is read once the action has started.
    m_Action = nullptr;
    action(*this);
}

void RecordingComponent::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // The base class finishes first, then the event is logged, then the action runs. In mode 3 a
    // recorder labelled "first" logs "Awake first 3".
    Super::AwakeFromLoad(mode);
    s_EventLog.push_back("Awake " + LogName() + " " + std::to_string(mode));
    RunActionFor("Awake");
}

void RecordingComponent::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    s_EventLog.push_back("Deactivate " + LogName() + " " + std::to_string(operation));
    RunActionFor("Deactivate");
}

void EnsureGameObjectTestEnvironment()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    EnsureEngineClassesRegistered();

    ClassRegistry& registry = ClassRegistry::Get();
    Register<RendererStandIn>(registry);
    Register<MeshRendererStandIn>(registry);
    Register<SpriteRendererStandIn>(registry);
    Register<TextMeshStandIn>(registry);
    Register<MeshFilterStandIn>(registry);
    Register<CameraStandIn>(registry);
    Register<LightStandIn>(registry);
    Register<CanvasStandIn>(registry);
    Register<AudioBehaviourStandIn>(registry);
    Register<AudioSourceStandIn>(registry);
    Register<AudioListenerStandIn>(registry);
    Register<AudioFilterStandIn>(registry);
    Register<RecordingComponent>(registry);
    Register<GenericHandlerBehaviour>(registry);
    Register<RendererChildStandIn>(registry);
    if (registry.GetRegistrationEntry(ScriptBehaviourStandIn::kClassID) == nullptr || registry.GetRegistrationEntry(ScriptBehaviourStandIn::kClassID)->registration == nullptr)
        Register<ScriptBehaviourStandIn>(registry);
    registry.BuildClassTables();
    // The rule tables reach derived classes only for classes registered when they are built.
    ResetComponentRequirementTables();

    GameObject::InitializeClass();
    Behaviour::InitializeClass();
    InitializeMessageHandlers();
    UI::RectTransform::InitializeClass();
    // These messages share one handler, which tells them apart by message ID. To have recorders
    // log another message, add it here. The animator's move is registered separately because its
    // handler has to answer through the data.
    const MessageIdentifier* recorded[] = { &kLayersChanged, &kDidAddComponent, &kDidRemoveComponent, &kTransformChanged, &kApplicationQuit, &kApplicationPause, &kLevelWasLoaded, &kDidModifyAvatar, &kDidModifyMotion, &kDidDeleteMotion, &kDidModifyAnimatorController };
    for (const MessageIdentifier* message : recorded)
        GameObject::RegisterMessageHandler(RecordingComponent::kClassID, *message, RecordMessage, message->parameterClassID);
    GameObject::RegisterMessageHandler(RecordingComponent::kClassID, kAnimatorMoveBuiltin, RecordRootMotion, kAnimatorMoveBuiltin.parameterClassID);
    GameObject::RegisterMessageHandler(RendererStandIn::kClassID, kTransformChanged, RendererMessage, kTransformChanged.parameterClassID);
    GameObject::RegisterMessageHandler(RendererStandIn::kClassID, kLayersChanged, RendererMessage, 0);
    GameObject::RegisterAllMessagesHandler(GenericHandlerBehaviour::kClassID, GenericMessage, GenericCanHandle);
    // Comes after all the handler registrations above, since the tables are set up from them.
    SetupMessageHandlerTables();
}

GameObject& MakeGameObject(const char* name, GameObject* parent)
{
    GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    if (parent != nullptr)
    {
        TransformOf(*gameObject).SetParent(&TransformOf(*parent));
        // The game object was created without a parent, so its active state is worked out again
        // now that it may depend on the parent's.
        gameObject->RefreshActivation();
    }
    return *gameObject;
}

Transform& TransformOf(GameObject& gameObject)
{
    // The game object must have a transform: the pointer is dereferenced without a check.
    return *static_cast<Transform*>(gameObject.GetTransformPtr());
}

RecordingComponent& AddRecorder(GameObject& gameObject, const char* label)
{
    // Unchecked: recorders are test tools, and a game object may carry several.
    Component* component = AddComponentUnchecked(gameObject, RecordingComponent::kClassID, nullptr, nullptr, nullptr);
    if (component == nullptr)
        abort();
    RecordingComponent& recorder = *static_cast<RecordingComponent*>(component);
    // Set only after the component has been added, so anything logged during the adding cannot
    // show this label.
    recorder.m_Label = label;
    return recorder;
}

void DestroyGameObjectForTests(GameObject* gameObject)
{
    if (gameObject == nullptr)
        return;
    // Deactivation comes first, while the hierarchy is still linked and every component still
    // exists.
    gameObject->Deactivate(kWillDestroyGameObjectDeactivate);
    std::vector<GameObject*> hierarchy;
    CollectDepthFirst(*gameObject, hierarchy);
    for (GameObject* member : hierarchy)
    {
        // Every member and component is told before the first one is destroyed, so these calls
        // still find the whole hierarchy in place.
        member->WillDestroyGameObject();
        for (size_t i = 0; i < member->GetComponentCount(); ++i)
            member->GetComponentAtIndex(i).WillDestroyComponent();
    }
    // The game objects are marked as being destroyed, so SetParent would refuse: unlink directly.
    if (Component* transform = gameObject->GetTransformPtr())
    {
        static_cast<Transform*>(transform)->RemoveFromParent(0);
        static_cast<Transform*>(transform)->SetParentInternal(nullptr);
    }
    for (GameObject* member : hierarchy)
    {
        // Components go from the last index down. The loop ends only because destroying a
        // component also takes it off its game object, which lowers the count.
        while (member->GetComponentCount() != 0)
            DestroySingleObject(member->GetComponentPtrAtIndex(member->GetComponentCount() - 1));
        DestroySingleObject(member);
    }
}

void DestroyComponentForTests(Component* component)
{
    if (component == nullptr)
        return;
    GameObject* owner = component->GetGameObjectPtr();
    // A component that is not active in the hierarchy gets no deactivation, so a recorder on an
    // inactive game object logs no "Deactivate" here.
    if (owner != nullptr && owner->IsActiveInHierarchy())
        component->Deactivate(kWillDestroySingleComponentDeactivate);
    component->WillDestroyComponent();
    if (owner != nullptr)
    {
        // The index is looked up after the calls above, as a recorder's action may have changed
        // the list by then. The owner lets go of the component before it is destroyed, so it never
        // holds a pointer to a dead one.
        int32_t index = owner->GetComponentIndex(component);
        if (index >= 0)
            owner->RemoveComponentAtIndex(static_cast<size_t>(index));
    }
    DestroySingleObject(component);
}
