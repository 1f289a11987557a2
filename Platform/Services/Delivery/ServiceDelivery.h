// The road from a service layer back to the game: outcomes become send-messages to a named game
// object. The engine installs the function that queues them (code here cannot include the engine);
// each kit keeps an outbox that releases an outcome only on a pump after the one during which it
// was posted, so an answer never arrives inside the frame of its request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C"
{
    // Queues `message` for `method` of the scripts on the game object named `objectName`.
    typedef void (*ServiceDeliverFunction)(const char* objectName, const char* method, const char* message);
    // Null uninstalls: outcomes released meanwhile are dropped and counted.
    void OrvixServices_InstallDelivery(ServiceDeliverFunction deliver);
}

namespace Services
{
    ServiceDeliverFunction GetDelivery();
    // Outcomes released while no delivery was installed.
    size_t GetDroppedCount();

    // Main thread. A kit's binding pumps it once a frame.
    class Outbox
    {
    public:
        void Post(const std::string& objectName, const std::string& method, const std::string& message);
        // Releases what was posted before the previous pump, in posting order.
        void Pump();
        size_t GetPendingCount() const { return m_Pending.size(); }
        // Pumps so far; kits count frames with it.
        uint64_t GetPumpCount() const { return m_Pumps; }
        void Clear();

    private:
        struct Entry
        {
            std::string objectName;
            std::string method;
            std::string message;
            uint64_t postedAt;
        };
        std::vector<Entry> m_Pending;
        uint64_t m_Pumps = 0;
    };

    // The calls a kit received, one line each, for tests.
    class CallLog
    {
    public:
        void Record(std::string line) { m_Lines.push_back(static_cast<std::string&&>(line)); }
        const std::vector<std::string>& GetLines() const { return m_Lines; }
        void Clear() { m_Lines.clear(); }

    private:
        std::vector<std::string> m_Lines;
    };

    // A kit's road back to the game: the listener object it answers, its outbox and its call log.
    class Endpoint
    {
    public:
        // Records "listener <name>"; null or empty names none.
        void SetListener(const char* objectName);
        const std::string& GetListener() const { return m_Listener; }
        // To the listener; dropped while none is named.
        void Post(const char* method, const std::string& message);

        Outbox outbox;
        CallLog log;

    private:
        std::string m_Listener;
    };

    // A C text as a string; null reads as empty.
    std::string TextOf(const char* text);

    // A kit's C entry points by name, as the script bindings resolve them (once each).
    typedef void (*EntryPoint)();
    struct NamedEntry
    {
        const char* name;
        EntryPoint entry;
    };
    template<class F>
    EntryPoint EraseEntry(F* function)
    {
        return reinterpret_cast<EntryPoint>(function);
    }
#define ORVIX_SERVICE_ENTRY(function) \
    Services::NamedEntry { #function, Services::EraseEntry(&function) }
    // The entry of that name in the table, or null (also for a null name).
    EntryPoint FindEntry(const NamedEntry* table, size_t count, const char* name);
}
