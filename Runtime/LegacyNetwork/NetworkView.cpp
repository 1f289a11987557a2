// Network views: their IDs and per-player bits.
#include "Runtime/LegacyNetwork/NetworkView.h"

#include <cmath>

#include "Platform/NetKit/BitStream.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Managers/IPhysics.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/LegacyNetwork/InvokeRPCMethod.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"
#include "Runtime/LegacyNetwork/StatePacker.h"
#include "Runtime/Tarmic/CommonScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingFields.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScriptCache.h"

// A new view is in no manager list and has a zero owner address until SetViewID or SetOwnerAddress
// gives it one.
NetworkView::NetworkView(MemLabelId label)
    : Behaviour(label)
    , m_OwnerAddress()
    , m_Group(0)
    , m_StateSynchronization(kNetworkSyncReliableDeltaCompressed)
    , m_Observed()
    , m_InitialStateReceived(false)
    , m_InManager(false)
{
    m_OwnerAddress.binaryAddress = 0;
    m_OwnerAddress.port = 0;
}

NetworkView::~NetworkView()
{
    // Must run before the members go, so that the manager's list does not keep a destroyed view.
    RemoveFromManager();
}

int32_t NetworkView::GetClassIDVirtual() const
{
    return kClassID;
}

void NetworkView::AddToManager()
{
    // The flag makes a repeated call harmless. It is set only once a manager has taken the view,
    // so a call made while there is no manager can simply be repeated later.
    if (m_InManager)
        return;
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        manager->AddNetworkView(*this);
        m_InManager = true;
    }
}

void NetworkView::RemoveFromManager()
{
    if (!m_InManager)
        return;
    // Cleared even when the manager is already gone, which lets the view join a later one.
    m_InManager = false;
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RemoveNetworkView(*this);
}

void NetworkView::SetViewID(const NetworkViewID& id)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // Logged before m_ViewID is overwritten below, since the message shows both the old and the
    // new ID.
    if (manager != nullptr)
        manager->LogVerbose(Format("Assigning a view ID: old view ID '%s', new view ID '%s'\n", NetworkViewID::ToString(m_ViewID).c_str(),
            NetworkViewID::ToString(id).c_str()));
    // The zero address stays when the owner can't be worked out here: a client that does not own
    // the ID, or a peer without a manager, leaves it so.
    NetKit::SystemAddress owner;
    owner.binaryAddress = 0;
    owner.port = 0;
    size_t initCount = 0;
    if (manager != nullptr)
    {
        if (manager->GetViewIDAllocator().IsOwnedByThisPeer(id))
            owner = manager->GetOwnExternalAddress();
        else if (manager->IsServer())
            owner = manager->GetAddressOfPlayer(manager->GetViewIDAllocator().FindOwner(id));
        // Resizing to this count keeps the bits that already exist: one cleared bit and a count of
        // 3 give out, in, in. A smaller count cuts bits off, and zero drops them all.
        initCount = manager->GetInitIndexCount();
    }
    m_OwnerAddress = owner;
    // Views start in scope for every existing player; bits added by growing are set.
    if (initCount == 0)
        m_Scope.clear();
    else
        m_Scope.resize(initCount, true);
    m_ViewID = id;
}

bool NetworkView::IsInScope(int32_t initIndex) const
{
    // An index past the end reads as out of scope, so callers need not size the bits first.
    return initIndex >= 0 && size_t(initIndex) < m_Scope.size() && m_Scope[size_t(initIndex)];
}

void NetworkView::SetScope(int32_t initIndex, bool inScope)
{
    if (initIndex < 0)
        return;
    NetworkManager* manager = GetNetworkManagerPtr();
    const bool within = size_t(initIndex) < m_Scope.size();
    // Unlike SetViewID, growing here fills the gap with cleared bits: with 2 bits present, setting
    // index 5 leaves 2, 3 and 4 out of scope.
    if (!within)
        m_Scope.resize(size_t(initIndex) + 1, false);
    m_Scope[size_t(initIndex)] = inScope;
    if (manager != nullptr)
        manager->LogInfo(Format("%s %d is now %s scope for %s", within ? "Scope index" : "New scope index", initIndex, inScope ? "in" : "out of",
            NetworkViewID::ToString(m_ViewID).c_str()));
}

bool NetworkView::WasInitialStateSent(int32_t initIndex) const
{
    return initIndex >= 0 && size_t(initIndex) < m_InitialStateSent.size() && m_InitialStateSent[size_t(initIndex)];
}

void NetworkView::SetInitialStateSent(int32_t initIndex, bool sent)
{
    if (initIndex < 0)
        return;
    if (size_t(initIndex) < m_InitialStateSent.size())
    {
        m_InitialStateSent[size_t(initIndex)] = sent;
        if (NetworkManager* manager = GetNetworkManagerPtr())
            manager->LogInfo(Format("Initial state being sent to index %d", initIndex));
        return;
    }
    // A missing bit already reads as not sent, so clearing one needs no storage.
    if (!sent)
        return;
    m_InitialStateSent.resize(size_t(initIndex) + 1, false);
    m_InitialStateSent[size_t(initIndex)] = true;
}

void NetworkView::SetStateSynchronization(int32_t mode)
{
    // The manager files a view by its mode, so the view leaves under the old mode and joins again
    // under the new one. Changing the mode while it is listed would leave it among the wrong
    // views.
    const bool wasInManager = m_InManager;
    if (wasInManager)
        RemoveFromManager();
    m_StateSynchronization = mode;
    if (wasInManager)
        AddToManager();
}

void NetworkView::SetObserved(Object* observed)
{
    // Kept as a PPtr and resolved on each Pack and Unpack, both of which handle an observed object
    // that has gone.
    m_Observed = PPtr<Object>(observed);
}

namespace
{
    // Pack and Unpack hand the same tolerances to the packer. The position one also serves scale
    // and both velocities.
    constexpr float kPositionTolerance = 0.00001f;
    constexpr float kRotationTolerance = 0.0001f;
    constexpr uint8_t kProxiedStatePrefix = 133;

    bool IsFinite(const Vector3f& v)
    {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }

    bool IsFinite(const Quaternionf& q)
    {
        return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
    }

    bool IsObservedKind(Object& observed, int32_t classID)
    {
        // Derived classes count too, so any script behaviour matches TarmicBehaviour's class ID.
        return observed.IsDerivedFromClassID(classID);
    }

    // Rigidbodies are known here only by this class ID; their state is read and written through
    // IPhysics.
    constexpr int32_t kRigidbodyClassID = 54;

    // The script bit stream's pointer to its packer, found once per class.
    void SetBitStreamPacker(ScriptingObjectPtr stream, StatePacker* packer)
    {
        static ScriptingClassPtr s_Class = nullptr;
        static int32_t s_Offset = -1;
        ScriptingClassPtr klass = ScriptingObjectGetClass(stream);
        // The offset is looked up again when the class pointer changes. A class without the field
        // is remembered as -1, and then nothing is written.
        if (klass != s_Class)
        {
            ScriptingFieldPtr field = ScriptingClassGetFieldFromName(klass, "m_Ptr");
            s_Offset = field != nullptr ? ScriptingFieldGetOffset(field) : -1;
            s_Class = klass;
        }
        if (s_Offset >= 0)
            *reinterpret_cast<StatePacker**>(reinterpret_cast<uint8_t*>(stream) + s_Offset) = packer;
    }
}

// Serves both directions: the packer was built for reading or writing, and the same script method
// runs either way. Both callers ignore the result; Pack relies on the packer's HasChanged instead.
bool NetworkView::SerializeScript(Object& observed, StatePacker& packer, NetworkMessageInfoRecord& info)
{
    TarmicBehaviour* script = dynamic_cast<TarmicBehaviour*>(&observed);
    if (script == nullptr)
        return false;
    TarmicBehaviour& behaviour = *script;
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    const TarmicManager* scripting = GetScriptingManagerPtr();
    ScriptingObjectPtr instance = behaviour.GetInstance();
    const ScriptingMethodRef& method = behaviour.GetMethod(kScriptMessageSerializeNetView);
    // Each of these is needed for the call: an active game object, a live script instance, the
    // method itself and the script class for the bit stream. If one is missing, the script is not
    // called and the packer is left untouched.
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || instance == nullptr || method.method == nullptr || scripting == nullptr
        || scripting->GetCommonClasses().bitStream == nullptr)
        return false;
    ScriptingObjectPtr stream = ScriptingObjectNew(scripting->GetCommonClasses().bitStream);
    SetBitStreamPacker(stream, &packer);
    ScriptingInvocation invocation(method);
    invocation.m_Object = instance;
    invocation.m_LogContextInstanceID = behaviour.GetInstanceID();
    invocation.m_Arguments.AddObject(stream);
    // The message info is optional in the script's signature, so it is passed only to a method
    // that declares two parameters. It goes by pointer, so the caller's record must outlive the
    // call.
    if (ScriptingMethodGetParamCount(method.method) == 2)
        invocation.m_Arguments.AddStructPointer(&info);
    invocation.Invoke(nullptr, false);
    // The script may keep the object: it must not reach the packer after this pass.
    SetBitStreamPacker(stream, nullptr);
    return true;
}

// Resets the stream, then writes the header, the view ID and the state. The header is written
// before it is known whether anything changed, so after a false result the stream may hold a
// partial message and must not be sent.
bool NetworkView::Pack(NetKit::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previousState, size_t previousSize, uint8_t id)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    stream.Reset();
    // The prefix comes ahead of the timestamp, as the very first byte, and only a client that goes
    // through the proxy writes it.
    if (manager != nullptr && manager->IsClient() && manager->UsesProxy())
        stream.Write(kProxiedStatePrefix);
    // The marker, the 64-bit time and the message ID take 1 + 8 + 1 = 10 bytes ahead of the view
    // ID, or 11 with the proxy prefix.
    stream.Write(uint8_t(NetKit::kIDTimestamp));
    stream.Write(uint64_t(NetKit::GetTime()));
    stream.Write(id);
    // Fails for an ID too large for the wire format, which Write has then reported.
    if (!NetworkViewID::Write(m_ViewID, stream))
        return false;
    // The last argument gives the packer's direction: false writes here, true reads in Unpack.
    // Without a new-state vector the state is not coded against a previous record.
    StatePacker packer = newState != nullptr ? StatePacker(stream, newState, previousState, previousSize, false) : StatePacker(stream, false);
    Object* observed = m_Observed.Dereference();
    if (observed == nullptr)
        return false;
    if (IsObservedKind(*observed, kRigidbodyClassID))
    {
        IPhysics* physics = GetIPhysics();
        if (physics == nullptr)
            return false;
        RigidbodyState state;
        physics->GetRigidbodyState(*observed, state);
        // The order of position, rotation, velocity and angular velocity must match the order
        // Unpack reads, because nothing in the message labels the values.
        packer.PackVector3(state.position, kPositionTolerance);
        packer.PackQuaternion(state.rotation, kRotationTolerance);
        packer.PackVector3(state.velocity, kPositionTolerance);
        packer.PackVector3(state.angularVelocity, kPositionTolerance);
        return packer.HasChanged();
    }
    if (IsObservedKind(*observed, Transform::kClassID))
    {
        Transform& transform = *static_cast<Transform*>(observed);
        // Local values are sent, and Unpack applies them as local values, so the parent's own
        // movement is not part of the state.
        Vector3f position = transform.GetLocalPosition();
        Quaternionf rotation = transform.GetLocalRotation();
        Vector3f scale = transform.GetLocalScale();
        packer.PackVector3(position, kPositionTolerance);
        packer.PackQuaternion(rotation, kRotationTolerance);
        packer.PackVector3(scale, kPositionTolerance);
        return packer.HasChanged();
    }
    if (IsObservedKind(*observed, TarmicBehaviour::kClassID))
    {
        NetworkMessageInfoRecord info;
        // On the sending side only the view ID is filled in; the receiving side passes on the
        // record given to Unpack.
        info.SetViewID(m_ViewID);
        SerializeScript(*observed, packer, info);
        return packer.HasChanged();
    }
    if (manager != nullptr)
        manager->LogError(Format("Network View synchronization of  %s is not supported. Pack the state manually from a script.", observed->GetClassName()),
            GetInstanceID());
    return false;
}

// Expects the stream to stand just after the view ID. An update that is refused or dropped returns
// before the swap at the end, so the record for the next delta is not replaced by a bad one.
void NetworkView::Unpack(NetKit::BitStream& stream, const NetworkMessageInfoRecord& info, uint8_t id)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    const bool delta = m_StateSynchronization == kNetworkSyncReliableDeltaCompressed;
    // Message 128 carries an initial state: emptying the last record makes a delta-mode packer
    // decode it against nothing.
    if (id == 128)
    {
        m_InitialStateReceived = true;
        m_LastState.clear();
    }
    else if (delta && !m_InitialStateReceived)
    {
        // A delta means nothing without the record it was coded against, so it is refused until
        // message 128 has arrived.
        if (manager != nullptr)
            manager->LogError(Format("Received state update for view ID %s but no initial state has ever been sent. Ignoring message.\n",
                NetworkViewID::ToString(m_ViewID).c_str()));
        return;
    }
    // Collected apart from m_LastState, because the packer still reads the previous record while
    // the new one is being built.
    std::vector<uint8_t> newState;
    newState.reserve(m_LastState.size());
    StatePacker packer = delta ? StatePacker(stream, &newState, m_LastState.data(), m_LastState.size(), true) : StatePacker(stream, true);
    Object* observed = m_Observed.Dereference();
    if (observed == nullptr)
    {
        LogMessage("Receiving state for an object whose network view exists but the observed object no longer exists", 0, __FILE__, __LINE__, kLog,
            GetInstanceID());
        return;
    }
    const std::string viewText = NetworkViewID::ToString(m_ViewID);
    if (IsObservedKind(*observed, kRigidbodyClassID) || IsObservedKind(*observed, Transform::kClassID))
    {
        const bool body = IsObservedKind(*observed, kRigidbodyClassID);
        // Shared by both kinds: `first` is the position, `third` is the velocity of a body or the
        // scale of a transform, and `fourth` is the angular velocity, read only for a body.
        Vector3f first;
        Quaternionf rotation;
        Vector3f third;
        Vector3f fourth;
        if (!body)
        {
            // Starting from the current values means that one the packer leaves alone keeps what
            // the transform has now.
            Transform& transform = *static_cast<Transform*>(observed);
            first = transform.GetLocalPosition();
            rotation = transform.GetLocalRotation();
            third = transform.GetLocalScale();
        }
        packer.PackVector3(first, kPositionTolerance);
        packer.PackQuaternion(rotation, kRotationTolerance);
        packer.PackVector3(third, kPositionTolerance);
        if (body)
            packer.PackVector3(fourth, kPositionTolerance);
        // A short or non-finite state would move the object to nowhere: it is dropped whole.
        if (!packer.IsOk() || !IsFinite(first) || !IsFinite(rotation) || !IsFinite(third) || !IsFinite(fourth))
        {
            ErrorStringObject(Format("Dropped the state update for view ID %s: it is short or holds a value that is not a finite number", viewText.c_str()),
                GetInstanceID());
            return;
        }
        // The object is touched only after all values were read and checked, so a bad message
        // can't apply half a state. Without physics nothing is applied, but the delta record still
        // moves on.
        if (body)
        {
            if (IPhysics* physics = GetIPhysics())
                physics->SetRigidbodyState(*observed, RigidbodyState{ first, rotation, third, fourth });
        }
        else
        {
            static_cast<Transform*>(observed)->SetLocalTRS(first, rotation, third);
        }
    }
    else if (IsObservedKind(*observed, TarmicBehaviour::kClassID))
    {
        // A copy, because the script call takes a record it may change and the caller's is const.
        NetworkMessageInfoRecord scriptInfo = info;
        SerializeScript(*observed, packer, scriptInfo);
    }
    else
    {
        ErrorStringObject("Network View synchronization error. Received packet but the observed class is not supported as a synchronization type",
            GetInstanceID());
        return;
    }
    if (manager != nullptr)
        manager->LogVerbose(Format("Received state update for view ID %s\n", viewText.c_str()));
    // The state just read becomes the base for the next delta. In the other modes newState was
    // never filled, so this leaves the record empty.
    m_LastState.swap(newState);
}

template<class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID");
    transfer.Align();
    // Only loaded data needs the check: a stored mode of 7, say, is reported and becomes 0, so the
    // view loads as unsynchronised.
    if constexpr (TransferFunction::IsReading())
    {
        if (m_StateSynchronization < kNetworkSyncOff || m_StateSynchronization > kNetworkSyncUnreliable)
        {
            ErrorStringObject(Format("Network view state synchronization %d is not a mode; synchronization is off", m_StateSynchronization),
                GetInstanceID());
            m_StateSynchronization = kNetworkSyncOff;
        }
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(NetworkView)

void RegisterNetworkViewClass(ClassRegistry& registry)
{
    registry.RegisterClassCallback(NetworkView::kClassID, &RegisterObjectClass<NetworkView>, nullptr, nullptr, nullptr);
}
