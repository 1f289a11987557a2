// A scene object: a name, a layer, a tag, an active switch and an ordered list of components.
// Activation decides which of its components (and its children's) take part in the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/EditorExtension.h"
#include "Runtime/Core/BaseClasses/SharedString.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/DynamicLabelAllocator.h"
#include "Runtime/Core/GameObject/IntrusiveList.h"
#include "Runtime/Core/GameObject/MessageHandler.h"

class AwakeFromLoadQueue;
struct MessageData;
struct MessageIdentifier;

class GameObject : public EditorExtension
{
public:
    typedef EditorExtension Super;
    static constexpr int32_t kClassID = 1;
    static constexpr const char* kClassName = "GameObject";
    static constexpr bool kIsAbstract = false;

    // The class ID is the one recorded when the component was added; the fast searches compare it.
    struct ComponentPair
    {
        int32_t classID;
        Component* component;
    };
    typedef std::vector<ComponentPair, DynamicLabelAllocator<ComponentPair>> Container;

    enum : uint8_t { kActiveCacheUnknown = 255 };
    enum : uint32_t { kMaxLayer = 31 };

    explicit GameObject(MemLabelId label);
    ~GameObject() override;

    // Object operations.
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    void SetHideFlags(uint32_t flags) override;
    int32_t GetClassIDVirtual() const override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()

    // The class hooks: the active lists at start-up; at shut-down those and the message tables.
    static void InitializeClass();
    static void CleanupClass();

    // Component list queries; linear, first hit wins.
    size_t GetComponentCount() const { return m_Components.size(); }
    Component& GetComponentAtIndex(size_t index) const { return *m_Components[index].component; }
    Component* GetComponentPtrAtIndex(size_t index) const { return m_Components[index].component; }
    int32_t GetComponentClassIDAtIndex(size_t index) const { return m_Components[index].classID; }
    const Container& GetComponentContainer() const { return m_Components; }
    // The list as loading code fills it: no back links, no after-load calls, no messages;
    // CheckConsistency repairs what it finds afterwards.
    Container& GetComponentContainerForLoading() { return m_Components; }
    Component* FindComponentExact(int32_t classID) const;
    Component* FindComponentDerived(int32_t classID) const;
    // The first component recorded as Transform or RectTransform.
    Component* GetTransformPtr() const;
    int32_t CountDerivedComponents(int32_t classID) const;
    // The first existing component of a class that the given class conflicts with.
    Component* FindConflictingComponent(int32_t classID) const;
    // -1 when the component is not in the list.
    int32_t GetComponentIndex(const Component* component) const;
    template<class T>
    T* QueryComponent() const { return static_cast<T*>(FindComponentDerived(T::kClassID)); }

    // List changes.
    void AddComponentInternal(Component* component);
    // Appends and links back only: no after-load call, no message, no mask update.
    void AddComponentRaw(Component* component);
    void RemoveComponentAtIndex(size_t index);
    // Repairs the transform entries; answers how many transform-class components there were. With
    // loadedLinks (a load's check), other transforms' links to a removed one are let go first.
    int32_t EnsureUniqueTransform(bool preferTransform, bool allowOnPersistent, bool loadedLinks = false);

    // State.
    bool IsActive() const { return m_IsActive; }
    void SetActive(bool active);
    void Activate();
    void Deactivate(DeactivateOperation operation);
    bool IsActiveInHierarchy();
    void RefreshActivation();
    void ActivateAwakeRecursively(DeactivateOperation operation);
    uint32_t GetLayer() const { return m_Layer; }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    // The active lists are not touched: the object moves at its next refresh.
    void SetTag(uint16_t tag) { m_Tag = tag; }
    void CopyGameObjectFields(GameObject& target) const;
    bool IsDestroying() const { return m_IsDestroying != 0; }
    void WillDestroyGameObject() { m_IsDestroying = 1; }
    bool IsActivating() const { return m_IsActivating != 0; }
    // Unlinks from the active list, then links at the tail of the list for its tag when active.
    void UpdateActiveGONode();
    bool IsInActiveList() const { return m_ActiveListNode.IsInList(); }

    // Supported messages.
    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
    void UpdateSupportedMessages();

    // Messages. A send stops at once when a handler destroys this game object.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    bool WillHandleMessage(const MessageIdentifier& message);
    static void RegisterMessageHandler(int32_t classID, const MessageIdentifier& message, MessageHandlerFunction handler, int32_t parameterClassID);
    static void RegisterAllMessagesHandler(int32_t classID, MessageHandlerFunction handler, CanHandleMessageFunction canHandle);

    const SharedString& GetNameString() const { return m_Name; }

    // The one field walk every transfer kind runs.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    friend class Component;
    // Lets a component that is destroyed while still listed leave the list without messages.
    void RemoveComponentEntryQuietly(const Component* component);
    void ActivateAwakeRecursivelyInternal(DeactivateOperation operation, AwakeFromLoadQueue& queue);
    // The end of one game object's step of an activation walk, after its children's.
    void FinishActivationStep(DeactivateOperation operation, AwakeFromLoadQueue& queue, bool nowActive, bool changed);
    void EraseComponentAt(size_t index);
    void MarkSendsDestroyed();

    Container m_Components;
    uint32_t m_Layer;
    uint16_t m_Tag;
    bool m_IsActive;
    uint8_t m_ActiveCache;
    uint8_t m_IsDestroying;
    uint8_t m_IsActivating;
    uint32_t m_SupportedMessages;
    SharedString m_Name;
    ListNode<GameObject> m_ActiveListNode;
};

// The two lists of game objects active in the hierarchy: tagged ones (list 0) and untagged ones.
typedef List<GameObject> GameObjectList;
struct ActiveGameObjectLists
{
    GameObjectList* tagged;
    GameObjectList* untagged;
};
ActiveGameObjectLists GetActiveGameObjectLists();

// Delivers to one component when its class handles the message.
void SendMessageToComponent(Component& component, const MessageIdentifier& message, MessageData& data);
// To every game object that is active in the hierarchy; each is looked up again before its send.
void SendMessageToEveryone(const MessageIdentifier& message, MessageData& data);

// True for the class IDs of Transform (4) and RectTransform (224).
inline bool IsTransformClassID(int32_t classID)
{
    return classID == 4 || classID == 224;
}
