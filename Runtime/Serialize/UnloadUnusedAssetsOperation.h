// The background operation that closes the serialized files nothing needs any more and then, on the
// main thread, deletes the assets nothing reaches. A single-mode level load queues one behind it.
#pragma once

#include <cstdint>

#include "Runtime/Serialize/PreloadManager.h"

class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    // Queues the operation; the caller gets the creation reference.
    static UnloadUnusedAssetsOperation* Create(bool collectionFlag);

    explicit UnloadUnusedAssetsOperation(MemLabelId label, bool collectionFlag);

    void Perform() override;
    // Nothing else is performed until the collection ran: it must see the loaded objects as they
    // are, not half of the next load.
    bool AllowParallelExecution() override;
    void IntegrateMainThread() override;

private:
    // Handed to the collection: true follows what scripts reach as well.
    bool m_CollectionFlag;
};
