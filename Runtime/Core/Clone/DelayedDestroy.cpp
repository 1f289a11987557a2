// The delayed destroy: a delayed call that destroys its object at once when it is due.
#include "Runtime/Core/Clone/DelayedDestroy.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
    void DestroyWhenDue(Object* object, void*)
    {
        DestroyObjectImmediately(object, false);
    }
}

void QueueDelayedDestroy(Object* object, float delay)
{
    const int32_t instanceID = object != nullptr ? object->GetInstanceID() : 0;
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    if (calls == nullptr)
    {
        // Before the global managers exist there is nowhere to queue; destroying now would break
        // the promise that nothing goes inside this call.
        ErrorStringObject("Destroy with a delay needs the delayed-call manager, which is not loaded; the object is not destroyed.", instanceID);
        return;
    }
    calls->CallDelayed(&DestroyWhenDue, instanceID, delay, nullptr, 0.0f, nullptr, kDelayedCallDelayedDestroyMode);
}
