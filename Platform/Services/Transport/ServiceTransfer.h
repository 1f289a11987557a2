// An HTTP exchange of a service layer: the request goes out over the host's transfers and its
// outcome comes back once, on the host's main run loop. Main thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct HostURLTransferRequest;

namespace Services
{
    struct TransferOutcome
    {
        // The final HTTP status; 0 when no response came.
        long status = 0;
        std::string body;
        // Set when the exchange did not complete (refused, broken off, timed out).
        std::string failure;
        bool Succeeded() const { return failure.empty() && status >= 200 && status < 300; }
    };

    typedef std::function<void(const TransferOutcome& outcome)> TransferDone;

    // The base address followed by the path, with one slash where both bring one.
    std::string JoinURL(std::string base, const std::string& path);

    void StartTransfer(const HostURLTransferRequest& request, TransferDone done);
    // Exchanges still running (or whose record is still being let go of).
    size_t GetActiveTransferCount();
}
