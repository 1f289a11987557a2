// Pings on the network manager's ping thread.
#include "Runtime/LegacyNetwork/PingTime.h"

#include <memory>

#include "Platform/NetKit/NetKitTypes.h"
#include "Platform/NetKit/Sockets/IcmpEcho.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    constexpr int kReceiveTimeoutMs = 1000;
}

PingTime::PingTime(const std::string& ip)
    : m_Time(-1)
    , m_Done(false)
    , m_IP(ip)
    , m_References(1)
{
}

PingTime* PingTime::Create(const std::string& ip)
{
    return ORVIX_NEW(PingTime, kMemNetwork)(ip);
}

void PingTime::Release()
{
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ORVIX_DELETE(this, kMemNetwork);
}

int32_t PingTime::GetTime()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Time;
}

bool PingTime::IsDone()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Done;
}

std::string PingTime::GetIP()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_IP;
}

void PingTime::Start(std::string& ip)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Time = -1;
    m_Done = false;
    ip = m_IP;
}

void PingTime::Finish(int32_t time)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Time = time;
    m_Done = true;
}

namespace
{
    // One echo; -1 for every failure (printed as the system's error print does).
    int32_t MeasureEcho(const std::string& ip)
    {
        std::unique_ptr<NetKit::IcmpEchoSocket> socket(NetKit::CreateIcmpEchoSocket());
        switch (socket->Open(ip.c_str(), kReceiveTimeoutMs))
        {
            case NetKit::IcmpEchoSocket::kOpened: break;
            case NetKit::IcmpEchoSocket::kCreateFailed: PrintConsoleError("Ping: Error creating socket\n"); return -1;
            case NetKit::IcmpEchoSocket::kOptionsFailed: PrintConsoleError("Ping: Error setting socket options\n"); return -1;
            case NetKit::IcmpEchoSocket::kConnectFailed: PrintConsoleError("Ping: Error during connect\n"); return -1;
        }
        uint8_t request[NetKit::kEchoRequestSize];
        NetKit::BuildEchoRequest(request, socket->GetIdentifier());
        const NetKit::Time start = NetKit::GetTime();
        int32_t result = -1;
        if (socket->Send(request, sizeof(request)) != long(sizeof(request)))
        {
            PrintConsoleError("Ping: Error sending ICMP packet\n");
        }
        else
        {
            uint8_t reply[NetKit::kEchoRequestSize];
            const long received = socket->Receive(reply, sizeof(reply));
            if (received < 0)
                PrintConsoleError("Ping: Error receiving ICMP packet response. Possibly a timeout.\n");
            else if (received == 0)
                PrintConsole("Ping: Nothing to receive\n");
            else
                result = int32_t(NetKit::GetTime() - start);
        }
        if (!socket->Close())
            PrintConsoleError("Ping: Error closing socket\n");
        return result;
    }
}

void* SendICMPPing(void* userData)
{
    PingTime* ping = static_cast<PingTime*>(userData);
    std::string ip;
    ping->Start(ip);
    int32_t result = -1;
    if (ip.empty())
        ErrorString("No IP present in PingTime structure.");
    else
        result = MeasureEcho(ip);
    // Whoever waits for the ping learns of every end, a failed one with -1.
    ping->Finish(result);
    ping->Release();
    return nullptr;
}
