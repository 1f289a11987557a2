// Small shared enums of the object model: creation modes, after-load modes and class-ID bounds.
#pragma once

#include <cstdint>

enum ObjectCreationMode : int32_t
{
    kCreateNormal = 0,
    // The loader registers the object later with Object::RegisterLoadedInstance.
    kCreateNoRegistration = 1,
    // The caller already holds the object lock.
    kCreateLockHeld = 2,
};

enum AwakeFromLoadMode : int32_t
{
    kDefaultAwakeFromLoad = 0,
    kInstantiateOrCreateFromCodeAwakeFromLoad = 4,
    kActivateAwakeFromLoad = 8,
    // Values written back by animation.
    kAnimationAwakeFromLoad = 16,
};

enum : int32_t
{
    // Class IDs run from 0 to kClassIDCount - 1.
    kClassIDCount = 321,
    kUndefinedClassID = -1,
};

// Events every object may send to its listeners.
enum ObjectEventType : int32_t
{
    kWillDestroyEvent = 2,
};
