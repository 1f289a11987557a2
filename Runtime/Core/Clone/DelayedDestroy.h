// Destroying an object after a delay, through the delayed-call manager.
#pragma once

class Object;

// Queues the destruction of object (may be null) delay seconds from now; it runs in the delayed-call
// passes after fixed steps and frames, and at shut-down. The call holds only the instance ID: an
// object that is gone by then is simply not destroyed again. Even a delay of 0 destroys nothing
// inside this call.
void QueueDelayedDestroy(Object* object, float delay);
