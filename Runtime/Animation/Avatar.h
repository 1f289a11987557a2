// Avatar: the asset that describes a character's skeleton to the animators. It owns one avatar
// constant blob in its chained allocator, the table from path hashes back to transform paths, and
// the list of animators bound to it, which it tells of every change.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "Runtime/Kinetra/Memory/ChainedAllocator.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Strings/EngineString.h"
#include "Runtime/Core/Utilities/TwoWayLinkArray.h"

class ClassRegistry;

namespace kinetra
{
    struct AvatarConstant;
}

class Avatar : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int32_t kClassID = 90;
    static constexpr const char* kClassName = "Avatar";
    static constexpr bool kIsAbstract = false;
    // The room of each block the constant is read into.
    static constexpr size_t kBlobBlockSize = 4096;

    typedef std::map<uint32_t, EngineString, std::less<uint32_t>, LabelAllocator<std::pair<const uint32_t, EngineString>, kMemAnimation>> PathTable;

    explicit Avatar(MemLabelId label);
    ~Avatar() override;

    int32_t GetClassIDVirtual() const override;
    // Both tell every user "OnDidModifyAvatar", last user first.
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    // Gives a human one avatar-node index per human node when the stored index array has another
    // length, filled from the two skeletons' IDs.
    void CheckConsistency() override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

    // The constant; null only before the first transfer.
    kinetra::AvatarConstant* GetAvatarConstant() const { return m_Avatar; }
    // A human whose skeleton has at least one node and that passed the human check when the constant
    // was loaded or handed over; an avatar with a human that cannot be evaluated is a generic one.
    bool IsHuman() const;

    // Builders make a constant in this allocator and hand it over with its byte size.
    kinetra::memory::ChainedAllocator& GetBlobAllocator() { return m_Allocator; }
    void SetAvatarConstant(kinetra::AvatarConstant* constant, uint32_t byteSize);
    uint32_t GetAvatarSize() const { return m_AvatarSize; }

    PathTable& GetTOS() { return m_TOS; }
    const PathTable& GetTOS() const { return m_TOS; }

    // The animators that bound this avatar link their node into it.
    TwoWayLinkArray& GetUserList() { return m_UserList; }
    void NotifyUsers();

private:
    // Before a read: the old constant and its blocks go.
    void BeginRead();
    // Reserves a block of the stored size when the data left can hold that much, then allocates the
    // default constant. False when even that cannot be had.
    bool CreateDefaultConstant(uint64_t bytesLeft, bool bounded);
    // After a read: a constant that failed is logged once and replaced by the default.
    void EndRead(const char* fault);
    // Runs the human check (after every load and hand-over); a human that fails it is logged once and
    // the avatar becomes generic.
    void CheckHuman();

    kinetra::memory::ChainedAllocator m_Allocator;
    kinetra::AvatarConstant* m_Avatar;
    PathTable m_TOS;
    uint32_t m_AvatarSize;
    bool m_HumanUsable;
    TwoWayLinkArray m_UserList;
};

// Hands class 90 to the registry; its registration also registers the kinetra constants' renamed
// fields and sets up the name-hash table.
void RegisterAvatarClass(ClassRegistry& registry);
