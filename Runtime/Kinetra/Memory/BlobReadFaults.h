// Faults found while blob records are read (a refused allocation, counts that contradict each
// other). The records cannot log against their asset, so an asset opens a scope around its transfer
// and logs the first fault once with its own name; outside any scope a fault is logged at once.
#pragma once

#include <cstdint>

namespace kinetra
{
    // In-memory records take more room than their stored fields (an offset pointer stores nothing,
    // an empty array only its count), but never this many times more: an asset whose stored blob
    // size claims more is damaged, and reading it without the reservation loses nothing.
    constexpr uint64_t kMaxBlobBytesPerStoredByte = 16;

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
