// Motion: anything an animator state can play. It keeps two-way links to the objects that use it
// and tells them of changes.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Utilities/TwoWayLinkArray.h"

struct MessageIdentifier;

class Motion : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int32_t kClassID = 207;
    static constexpr const char* kClassName = "Motion";
    static constexpr bool kIsAbstract = true;

    typedef std::vector<int32_t, LabelAllocator<int32_t, kMemDynamicArray>> ClipIDList;

    explicit Motion(MemLabelId label);
    ~Motion() override;

    int32_t GetClassIDVirtual() const override;
    // Every user forgets this motion.
    void CleanupBeforeDestroy() override;

    virtual float GetMuscleClipLength() const = 0;
    virtual float GetMeanAngularSpeed() const = 0;
    virtual Vector3f GetMeanVelocity() const = 0;
    virtual float GetPerceivedSpeed() const = 0;
    virtual bool DrivesHumanoid() const = 0;
    virtual bool HasLoopTime() const = 0;
    virtual bool IsLegacyClip() const = 0;
    // A link is added to both lists.
    virtual void LinkUser(TwoWayLinkArray& userList);
    virtual void CollectClips(ClipIDList& clips) const = 0;

    TwoWayLinkArray& GetUsers() { return m_Users; }

private:
    TwoWayLinkArray m_Users;
};

// Sends the message, without argument, to every user of the motion that is a component, and to the
// handler registered for the class of a user that is not.
void NotifyUsers(Motion& motion, MessageIdentifier& message);
typedef void (*MotionAssetUserHandler)(Object& receiver, const MessageIdentifier& message, Motion& motion);
// At class registration, on the main thread; a second registration for a class replaces the first.
void RegisterMotionAssetUserHandler(int32_t classID, MotionAssetUserHandler handler);
