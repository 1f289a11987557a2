/*
 * Holds outcomes back across pumps and then hands them to one delivery function shared by the
 * whole process. An Endpoint posts to its outbox under its listener's name, and Pump picks by pump
 * count which entries are due. The function pointer and the dropped count are shared by all
 * outboxes without a lock.
 */
#include "Platform/Services/Delivery/ServiceDelivery.h"

#include <cstring>

namespace
{
    ServiceDeliverFunction s_Deliver = nullptr;
    size_t s_Dropped = 0;
}

extern "C" void OrvixServices_InstallDelivery(ServiceDeliverFunction deliver)
{
    s_Deliver = deliver;
}

namespace Services
{
    ServiceDeliverFunction GetDelivery()
    {
        return s_Deliver;
    }

    size_t GetDroppedCount()
    {
        return s_Dropped;
    }

    void Outbox::Post(const std::string& objectName, const std::string& method, const std::string& message)
    {
        m_Pending.push_back(Entry{ objectName, method, message, m_Pumps });
    }

    void Outbox::Pump()
    {
        // Taken out first: a delivery function that answers at once (a test's) may post again, and
        // what it posts then counts as posted in the next frame.
        std::vector<Entry> ready;
        std::vector<Entry> later;
        // An entry posted at count 5 is kept by the next pump, where 5 < 5 is false, and released
        // by the one after, at count 6.
        for (Entry& entry : m_Pending)
            (entry.postedAt < m_Pumps ? ready : later).push_back(static_cast<Entry&&>(entry));
        m_Pending.swap(later);
        ++m_Pumps;
        for (const Entry& entry : ready)
        {
            if (s_Deliver == nullptr)
                ++s_Dropped;
            else
                s_Deliver(entry.objectName.c_str(), entry.method.c_str(), entry.message.c_str());
        }
    }

    void Outbox::Clear()
    {
        // The pump count runs on, so frame counts taken from it stay valid.
        m_Pending.clear();
    }

    void Endpoint::SetListener(const char* objectName)
    {
        m_Listener = TextOf(objectName);
        log.Record("listener " + m_Listener);
    }

    void Endpoint::Post(const char* method, const std::string& message)
    {
        // The listener's name is stored with the entry, so a later SetListener does not redirect
        // what is already pending.
        if (!m_Listener.empty())
            outbox.Post(m_Listener, method, message);
    }

    std::string TextOf(const char* text)
    {
        return text != nullptr ? std::string(text) : std::string();
    }

    EntryPoint FindEntry(const NamedEntry* table, size_t count, const char* name)
    {
        if (name == nullptr)
            return nullptr;
        for (size_t i = 0; i < count; ++i)
            if (std::strcmp(table[i].name, name) == 0)
                return table[i].entry;
        return nullptr;
    }
}
