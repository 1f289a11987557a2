// The reachability walk used to find unused engine assets: objects of a class family reachable from
// given roots and from static fields, reported in batches.
#pragma once

#include <cstddef>

struct TarmicClass;
struct TarmicObject;

namespace Tarmic
{
    typedef void (*LivenessRegisterCallback)(TarmicObject** objects, int count, void* userData);
    typedef void (*LivenessAuxCallback)(void* userData);

    struct LivenessState;

    // filter: only instances of this class (or its subclasses) are reported; null reports all.
    // batchSize: objects per callback (at least 1). The two further callbacks are kept for the
    // caller and run at the start and end of the walk (either may be null).
    LivenessState* LivenessBegin(TarmicClass* filter, int batchSize, LivenessRegisterCallback callback, void* userData,
        LivenessAuxCallback onWorldStopped, LivenessAuxCallback onWorldStarted);
    void LivenessFromRoot(TarmicObject* root, LivenessState* state);
    void LivenessFromStatics(LivenessState* state);
    // Reports the last batch. The state stays valid until LivenessFree.
    void LivenessEnd(LivenessState* state);
    void LivenessFree(LivenessState* state);
}
