// The animation module as code below it reaches it through the module slot (GetIAnimation).
// Callers fetch the slot each time and skip the call while it is null.
#pragma once

#include <cstdint>

class Component;
class IAnimationBinding;
struct JobFence;

class IAnimation
{
public:
    IAnimation() = default;
    IAnimation(const IAnimation&) = delete;
    IAnimation& operator=(const IAnimation&) = delete;
    virtual ~IAnimation() = default;

    // The avatar skeleton index of each bone hash (0xFFFF for the first one missing, those after it left unwritten); 1 when all
    // were found (or count is 0), else 0. An animator with a transform hierarchy answers 0: its bones
    // are driven through their transforms. A stand-in module that has no skeletons answers 0.
    virtual int32_t GetSkeletonIndices(Component* animator, const uint32_t* boneHashes, int32_t count, uint16_t* outIndices)
    {
        (void)animator;
        (void)boneHashes;
        (void)count;
        (void)outIndices;
        return 0;
    }
    // Custom bindings for a class and its derived classes under a binding type; the binding object
    // stays owned by the caller and must outlive the module or be re-registered.
    virtual void RegisterAnimationBinding(int32_t classID, int32_t bindingType, IAnimationBinding* binding) = 0;
    // The animator's job fence: work that reads its pose is scheduled after it and stores its own
    // fence there, so the animator waits for that work before it writes the pose again.
    virtual JobFence* GetAnimatorJobFence(Component* animator)
    {
        (void)animator;
        return nullptr;
    }
};
