// The avatar asset: its blob, its path table, its users and its class registration.
#include "Runtime/Animation/Avatar.h"

#include <new>
#include <string>

#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/KinetraFieldRenames.h"
#include "Runtime/Kinetra/Memory/BlobReadFaults.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/FormatString.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    // Loads, checks and saves an avatar's constant, a blob whose records are carved from the
    // avatar's own block allocator, and tells registered users when it changes. On a read,
    // Transfer drops the old blob, builds a default constant, fills it from the stream and
    // replaces it with an empty one if a fault turns up. AwakeFromLoad then decides whether the
    // human part can be animated and sends the change message, which the callback here passes on
    // to users that are components. A null constant is a valid state that the methods test for
    // before use.
    void DeliverDidModifyAvatar(Object* receiver, void*)
    {
        // Message handlers belong to components; any other user has none.
        if (receiver == nullptr || !IsDerivedFrom(receiver->GetClassIDVirtual(), Component::kClassID))
            return;
        MessageData data;
        SendMessageToComponent(*static_cast<Component*>(receiver), kDidModifyAvatar, data);
    }

    void RegisterAvatar(ClassRegistry& registry)
    {
        RegisterObjectClass<Avatar>(registry);
        kinetra::RegisterConstantFieldRenames();
        InitializeCrc32Table();
    }
}

Avatar::Avatar(MemLabelId label)
    : NamedObject(label)
    , m_Allocator(kBlobBlockSize)
    , m_Avatar(nullptr)
    , m_AvatarSize(0)
    , m_HumanUsable(false)
    , m_UserList(this, kMemDynamicArray)
{
}

Avatar::~Avatar()
{
    // Users are unlinked first, and the constant pointer is dropped before the reset that
    // invalidates the blocks it may point into.
    TwoWayLinkArray::Clear(m_UserList);
    m_TOS.clear();
    m_Avatar = nullptr;
    m_Allocator.Reset();
}

int32_t Avatar::GetClassIDVirtual() const
{
    return kClassID;
}

void Avatar::NotifyUsers()
{
    TwoWayLinkArray::SendMessage(m_UserList, &DeliverDidModifyAvatar, nullptr);
}

void Avatar::CleanupBeforeDestroy()
{
    // Users are told before the base class cleans up, while the constant is still in place for
    // their handlers to query.
    NotifyUsers();
    Super::CleanupBeforeDestroy();
}

void Avatar::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    // This must precede the notification, so that a handler calling IsHuman gets the answer for
    // the newly loaded constant.
    CheckHuman();
    NotifyUsers();
}

bool Avatar::IsHuman() const
{
    // The null test comes first because the node count is read through the constant.
    return m_Avatar != nullptr && m_HumanUsable && kinetra::GetHumanNodeCount(m_Avatar->m_Human.Get()) != 0;
}

void Avatar::CheckHuman()
{
    // Lowering the flag first means the early return below, for no constant or no human nodes,
    // leaves it false.
    m_HumanUsable = false;
    if (m_Avatar == nullptr || kinetra::GetHumanNodeCount(m_Avatar->m_Human.Get()) == 0)
        return;
    const char* fault = kinetra::CheckHumanEvaluation(*m_Avatar);
    m_HumanUsable = fault == nullptr;
    if (m_HumanUsable)
        return;
    std::string message;
    FormatString(message, "Avatar '%s' has a human that cannot be animated (%s); it is animated as a generic avatar", GetName(), fault);
    WarningStringObject(message.c_str(), GetInstanceID());
}

void Avatar::SetAvatarConstant(kinetra::AvatarConstant* constant, uint32_t byteSize)
{
    // Only the pointer is stored, so the memory behind it must outlive its use here. Users are not
    // notified by this call.
    m_Avatar = constant;
    m_AvatarSize = byteSize;
    CheckHuman();
}

void Avatar::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Avatar == nullptr)
        return;
    const kinetra::Human* human = m_Avatar->m_Human.Get();
    const uint32_t humanCount = kinetra::GetHumanNodeCount(human);
    // The index array needs one entry per human node. For 25 nodes and a stored count of 0, the
    // code below allocates 25 * 4 = 100 bytes and rebuilds the map; a stored count of 25 is left
    // alone.
    if (humanCount == 0 || m_Avatar->m_HumanSkeletonIndexArray.m_Count == humanCount)
        return;
    void* memory = m_Allocator.Allocate(sizeof(int32_t) * humanCount, alignof(int32_t));
    if (memory == nullptr)
        return;
    int32_t* indices = static_cast<int32_t*>(memory);
    m_Avatar->m_HumanSkeletonIndexArray.m_Data.Set(indices);
    m_Avatar->m_HumanSkeletonIndexArray.m_Count = humanCount;
    const kinetra::Skeleton* avatarSkeleton = m_Avatar->m_AvatarSkeleton.Get();
    if (avatarSkeleton != nullptr)
    {
        kinetra::BuildSkeletonIndexMap(indices, *human->m_Skeleton, *avatarSkeleton);
    }
    else
    {
        // With no avatar skeleton to map onto, every human node gets -1 rather than uninitialized
        // memory.
        for (uint32_t i = 0; i < humanCount; ++i)
            indices[i] = -1;
    }
}

void Avatar::BeginRead()
{
    // The pointer and flag are cleared along with the blocks, so IsHuman answers false until
    // CheckHuman runs on the new constant.
    m_Avatar = nullptr;
    m_HumanUsable = false;
    m_Allocator.Reset();
}

bool Avatar::CreateDefaultConstant(uint64_t bytesLeft, bool bounded)
{
    // The stored size is input and may be wrong, so a bounded call reserves it only if the
    // remaining data could expand that far. With 0 bytes left, any nonzero size is refused.
    // Refusal costs just the reservation: the constant is still allocated below.
    if (bounded && m_AvatarSize > bytesLeft * kinetra::kMaxBlobBytesPerStoredByte)
    {
        std::string message;
        FormatString(message, "Avatar '%s' stores a blob size of %u bytes, more than its %llu bytes of data can hold; it is read without reserving that size", GetName(), m_AvatarSize, static_cast<unsigned long long>(bytesLeft));
        WarningStringObject(message.c_str(), GetInstanceID());
    }
    else
    {
        m_Allocator.Reserve(m_AvatarSize);
    }
    void* memory = m_Allocator.Allocate(sizeof(kinetra::AvatarConstant), alignof(kinetra::AvatarConstant));
    m_Avatar = memory != nullptr ? new (memory) kinetra::AvatarConstant() : nullptr;
    return m_Avatar != nullptr;
}

void Avatar::EndRead(const char* fault)
{
    // A fault found while reading takes precedence; the structural check runs only on a constant
    // that was read without one.
    if (fault == nullptr && m_Avatar != nullptr)
        fault = kinetra::CheckAvatarConstant(*m_Avatar);
    if (fault == nullptr)
        return;
    std::string message;
    FormatString(message, "Avatar '%s' is invalid (%s); it is loaded as an empty avatar", GetName(), fault);
    ErrorStringObject(message.c_str(), GetInstanceID());
    // The damaged records stay behind in the blocks until the next reset; the fresh constant is
    // carved after them.
    void* memory = m_Allocator.Allocate(sizeof(kinetra::AvatarConstant), alignof(kinetra::AvatarConstant));
    // If this allocation fails too, the avatar is left with a null constant.
    m_Avatar = memory != nullptr ? new (memory) kinetra::AvatarConstant() : nullptr;
}

template<class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    // The name goes through a local copy, and only a reading transfer stores it back.
    std::string name(GetName());
    transfer.Transfer(name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        SetName(name.c_str());
    // Blob arrays met during the transfer are to come from this avatar's allocator, so they share
    // the lifetime of the constant that points at them.
    kinetra::memory::Allocator* previous = transfer.SetBlobAllocator(&m_Allocator);
    if constexpr (TransferFunction::IsTypeTreeGenerator())
    {
        transfer.Transfer(m_AvatarSize, "m_AvatarSize");
        // Describing the layout needs only an instance to walk, so a stack default stands in for a
        // missing constant and the avatar is not changed.
        kinetra::AvatarConstant defaults;
        transfer.Transfer(m_Avatar != nullptr ? *m_Avatar : defaults, "m_Avatar");
        transfer.Transfer(m_TOS, "m_TOS");
    }
    else if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        // The size comes before the constant because CreateDefaultConstant uses it to reserve
        // memory. The field order has to match the type tree branch above.
        transfer.Transfer(m_AvatarSize, "m_AvatarSize");
        if constexpr (TransferFunction::IsReading())
        {
            BeginRead();
            uint64_t bytesLeft = 0;
            if constexpr (TransferFunction::IsConvertingRead())
            {
                const CachedReader& reader = transfer.GetCachedReader();
                const uint64_t at = transfer.GetActivePosition();
                // The comparison guards the unsigned subtraction: end 500 and position 380 give
                // 120 bytes, while position 510 gives 0 instead of wrapping to a huge count.
                bytesLeft = reader.GetReadEnd() > at ? reader.GetReadEnd() - at : 0;
            }
            else
            {
                bytesLeft = transfer.GetCachedReader().GetRemaining();
            }
            const char* fault = nullptr;
            if (CreateDefaultConstant(bytesLeft, true))
            {
                // The scope has to be open during the transfer and queried before it closes, since
                // it supplies the first fault met while reading.
                kinetra::BlobReadScope scope;
                transfer.Transfer(*m_Avatar, "m_Avatar");
                fault = scope.GetFirstFault();
            }
            EndRead(fault);
        }
        else
        {
            // Writing has no input to measure the size against, hence the unbounded call. The
            // default made here stays with the avatar afterwards.
            if (m_Avatar == nullptr)
                CreateDefaultConstant(0, false);
            if (m_Avatar != nullptr)
            {
                transfer.Transfer(*m_Avatar, "m_Avatar");
            }
            else
            {
                kinetra::AvatarConstant defaults;
                transfer.Transfer(defaults, "m_Avatar");
            }
        }
        transfer.Transfer(m_TOS, "m_TOS");
    }
    // Restoring the previous allocator keeps later transfers through the same object from carving
    // blobs out of this avatar's blocks.
    transfer.SetBlobAllocator(previous);
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Avatar)

void RegisterAvatarClass(ClassRegistry& registry)
{
    registry.RegisterClassCallback(Avatar::kClassID, &RegisterAvatar, nullptr, nullptr, nullptr);
}
