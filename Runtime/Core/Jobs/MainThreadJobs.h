// Work objects queued for the main thread and run once per frame by the player loop.
#pragma once

class MainThreadJob
{
public:
    virtual ~MainThreadJob() {}
    virtual void Execute() = 0;
};

// Takes ownership of job (created with new); it is executed and deleted on the main thread.
// Safe from any thread.
void QueueMainThreadJob(MainThreadJob* job);
// Executes and deletes, in queue order, every job queued before the call. Jobs queued while it runs
// wait for the next call.
void ExecuteMainThreadJobs();
