// Fuzz target: the master server's messages. Byte 0 (mod 3) picks: 0 a host list answer (the bytes
// after identifier 78) read into host records, with a small row limit so the cut-off path runs too;
// 1 the rest as a packet of 200, 201 or 202 (its own first byte mod 3); 2 packets through the
// network manager's loop into the master-server interface: byte 1 bit 0 makes a registered server,
// else a client, then packets as the network fuzz targets lay them out (sender 0 the master server).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/NetKit/LightweightDatabase.h"
#include "Runtime/LegacyNetwork/MasterServerInterface.h"
#include "Runtime/LegacyNetwork/MasterServerMessages.h"
#include "Runtime/LegacyNetwork/MasterServerRows.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"
#include "tests/Runtime/LegacyNetwork/NetworkTestSupport.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    constexpr size_t kFuzzRowLimit = 16;

    void WriteMasterServerSeeds(FuzzSeedWriter& writer)
    {
        NetKit::DatabaseTable table;
        const char* names[] = { "Row", "Address", "Owner", "Updated", "NAT", "Game name", "Connected players", "Player limit",
            "Password protected", "IP address", "Port", "Comment", "GUID" };
        const NetKit::DatabaseCellType types[] = { NetKit::kCellNumeric, NetKit::kCellBinary, NetKit::kCellBinary, NetKit::kCellNumeric,
            NetKit::kCellNumeric, NetKit::kCellString, NetKit::kCellNumeric, NetKit::kCellNumeric, NetKit::kCellNumeric,
            NetKit::kCellBinary, NetKit::kCellNumeric, NetKit::kCellString, NetKit::kCellString };
        for (size_t i = 0; i < 13; ++i)
            table.columns.push_back({ names[i], types[i] });
        for (int r = 0; r < 3; ++r)
        {
            NetKit::DatabaseRow row;
            row.cells.resize(13);
            for (size_t i = 0; i < 13; ++i)
                row.cells[i].type = types[i];
            row.cells[5].SetText("Rink");
            row.cells[6].SetNumber(2);
            row.cells[7].SetNumber(9);
            std::vector<uint8_t> ip(r == 1 ? 20 : 32, 0);
            ip[0] = '1';
            row.cells[9].SetBinary(ip.data(), ip.size());
            row.cells[10].SetNumber(25000 + r);
            row.cells[12].SetText("guid");
            table.rows.push_back(row);
        }
        std::vector<uint8_t> bytes;
        std::string error;
        if (NetKit::EncodeDatabaseTable(table, bytes, error))
        {
            bytes[0] = 0;
            writer.Add("host-list", bytes);
        }
        writer.Add("identifier", { 1, 200, 0, 0, 0, 7 });
        writer.Add("redirect", { 1, 201, 0x80, 0xFF, 0xFF, 0xFD, 0x5B, 0xAA, 0x80, 0xFF, 0xFF, 0xFC, 0xC3, 0x55 });
        writer.Add("text", { 1, 202, 0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o' });
        // Through the interface: a server registered with the master server, then its messages.
        std::vector<uint8_t> server{ 2, 1 };
        AddFuzzedPacket(server, 0, { 14 });
        AddFuzzedPacket(server, 0, { 200, 0, 0, 0, 7 });
        AddFuzzedPacket(server, 0, { 201, 0x80, 0xFF, 0xFF, 0xFD, 0x5B, 0xAA, 0x80, 0xFF, 0xFF, 0xFC, 0xC3, 0x55 });
        AddFuzzedPacket(server, 1, { 20 });
        AddFuzzedPacket(server, 0, { 20 });
        AddFuzzedPacket(server, 0, { 79 });
        writer.Add("interface-server", server);
        std::vector<uint8_t> client{ 2, 0 };
        if (!bytes.empty())
        {
            bytes[0] = 78;
            AddFuzzedPacket(client, 0, std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 255)));
        }
        AddFuzzedPacket(client, 0, { 202, 0, 0, 0, 9, '%', 's' });
        AddFuzzedPacket(client, 0, { 15 });
        AddFuzzedPacket(client, 0, { 16 });
        AddFuzzedPacket(client, 0, { 19 });
        writer.Add("interface-client", client);
    }

    NetKit::SystemAddress SenderAddress(uint8_t sender)
    {
        return LoopbackAddress(uint16_t(MasterServerInterface::kDefaultPort + sender));
    }

    // Packets from the master server's address (sender 0) and others into the network manager's
    // loop, which routes the master server's to the interface.
    void RunInterface(const uint8_t* data, size_t size)
    {
        if (size == 0)
            return;
        FakePeer peer;
        ScopedNetworkManager network;
        network->UsePeer(&peer);
        {
            ScopedMasterServer master;
            master->SetMasterServerAddress(SenderAddress(0));
            if ((data[0] & 1) != 0)
            {
                network->InitializeServer(4, 7000);
                master->RegisterHost("hockey", "Rink", "fuzzed");
            }
            FeedFuzzedPackets(network.Get(), peer, data + 1, size - 1, &SenderAddress);
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzingCore();
    EnsureNetworkTestEnvironment();
    WriteFuzzSeedsIfAsked(argc, argv, WriteMasterServerSeeds);
    return 0;
}

namespace
{
    void ReadMessage(const uint8_t* data, size_t size)
    {
        if (size == 0)
            return;
        std::vector<uint8_t> packet(data, data + size);
        packet[0] = uint8_t(kIDMasterServerHostIdentifier + packet[0] % 3);
        uint32_t identifier = 0;
        NetKit::SystemAddress master;
        NetKit::SystemAddress facilitator;
        std::string text;
        switch (packet[0])
        {
            case kIDMasterServerHostIdentifier:
                ReadHostIdentifier(packet.data(), packet.size(), identifier);
                break;
            case kIDMasterServerRedirect:
                ReadRedirect(packet.data(), packet.size(), master, facilitator);
                break;
            default:
                if (ReadMasterServerText(packet.data(), packet.size(), text) && text.size() + 5 > packet.size())
                    std::abort();
                break;
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] % 3 == 1)
    {
        ReadMessage(data + 1, size - 1);
        return 0;
    }
    if (data[0] % 3 == 2)
    {
        RunInterface(data + 1, size - 1);
        return 0;
    }
    data += 1;
    size -= 1;
    std::vector<HostRecord> hosts;
    const bool read = ReadHostListAnswer(data, size, "hockey", hosts, kFuzzRowLimit);
    if ((!read && !hosts.empty()) || hosts.size() > kFuzzRowLimit)
        std::abort();
    // Only rows with a port are taken, and every address is the text of one block.
    for (const HostRecord& host : hosts)
    {
        if (host.port == 0)
            std::abort();
        for (const std::string& ip : host.ip)
            if (ip.empty() || ip.size() > kIPBlockSize)
                std::abort();
    }
    return 0;
}
