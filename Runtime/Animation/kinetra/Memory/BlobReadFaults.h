// Faults found while blob records are read (a refused allocation, counts that contradict each
// other). The records cannot log against their asset, so an asset opens a scope around its transfer
// and logs the first fault once with its own name; outside any scope a fault is logged at once.
#pragma once

#include <cstdint>

namespace kinetra
{
    // Records the fault on the calling thread.
    void ReportBlobReadFault(const char* message);

    class BlobReadScope
    {
    public:
        BlobReadScope();
        ~BlobReadScope();
        BlobReadScope(const BlobReadScope&) = delete;
        BlobReadScope& operator=(const BlobReadScope&) = delete;

        bool HasFaults() const { return m_FirstFault != nullptr; }
        // The first fault's text, or null.
        const char* GetFirstFault() const { return m_FirstFault; }

    private:
        friend void ReportBlobReadFault(const char* message);

        BlobReadScope* m_Outer;
        const char* m_FirstFault;
    };
}
