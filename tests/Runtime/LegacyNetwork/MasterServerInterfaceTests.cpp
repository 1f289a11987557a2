// The master-server interface against the loopback lobby service: host registration with its row,
// the periodic updates and their limits, host list queries with malformed IP cells, unknown tables,
// the lobby's text and redirect, a lost connection on a server, unregistering, and the messages a
// lobby could send badly.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/LightweightDatabase.h"
#include "Platform/NetKit/NetKitPeer.h"
#include "Platform/NetKit/Sockets/InterfaceAddresses.h"
#include "Runtime/LegacyNetwork/MasterServerInterface.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"
#include "Runtime/LegacyNetwork/NetworkSettings.h"
#include "tests/Runtime/LegacyNetwork/NetworkTestSupport.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeIterator.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/NetServices/LobbyService.h"

using namespace NetKit;

namespace
{
    const char* const kGameType = "OrvixHockey";

    int64_t s_Now = 1000;
    int64_t TestClock()
    {
        return s_Now;
    }

    bool OneInterface(std::vector<InterfaceEntry>& out)
    {
        InterfaceEntry entry;
        entry.name = "eth0";
        entry.isUp = true;
        entry.isIPv4 = true;
        inet_pton(AF_INET, "10.0.0.5", &entry.address);
        out = { entry };
        return true;
    }

    std::vector<uint8_t> Block(const char* text)
    {
        std::vector<uint8_t> block(kIPBlockSize, 0);
        std::memcpy(block.data(), text, std::strlen(text));
        return block;
    }

    // A kit peer of the test's own that writes rows into the lobby directly.
    struct RowWriter
    {
        RowWriter() : peer(CreatePeer()) { EXPECT_TRUE(peer->Startup(1, 0, 1, "127.0.0.1")); }
        ~RowWriter() { DestroyPeer(peer); }
        PeerInterface* peer;
        LightweightDatabaseClient client;
    };

    class MasterServerInterfaceTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            s_Now = 1000;
            SetNetworkClock(&TestClock);
            SetInterfaceListSource(&OneInterface);
            ASSERT_TRUE(m_Lobby.Start());
            m_Network->SetDebugLevel(2);
            m_Master->SetMasterServerAddress(LoopbackAddress(m_Lobby.GetPort()));
        }
        void TearDown() override
        {
            SetInterfaceListSource(nullptr);
            SetNetworkClock(nullptr);
            SetNetworkServiceHosts(NetworkServiceHosts());
        }

        // Runs both managers' frames until the condition holds, at most 9 seconds.
        bool PumpUntil(const std::function<bool()>& done)
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(9);
            while (std::chrono::steady_clock::now() < deadline)
            {
                m_Network->NetworkFrameUpdate(0.0);
                m_Master->NetworkFrameUpdate();
                if (done())
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return false;
        }

        // A server on loopback registered with the lobby; the row ID it was given.
        uint32_t RegisterServer(const std::string& gameName, const std::string& comment = "friendly")
        {
            EXPECT_TRUE(m_Network->InitializeServer(8, 0));
            m_Master->RegisterHost(kGameType, gameName, comment);
            EXPECT_TRUE(PumpUntil([&] { return m_Master->GetHostIdentifier() != -1; }));
            return uint32_t(m_Master->GetHostIdentifier());
        }

        void WriteRow(RowWriter& writer, uint16_t lobbyPort, const std::string& gameName, const std::vector<uint8_t>& ipCell)
        {
            if (!writer.client.IsAttached())
            {
                writer.peer->AttachPlugin(&writer.client);
                ASSERT_TRUE(writer.peer->Connect("127.0.0.1", lobbyPort, nullptr, 0));
                ASSERT_TRUE(WaitFor(writer, kIDConnectionRequestAccepted));
            }
            // The cells in the registration row's order, as a host would send them.
            std::vector<DatabaseUpdateCell> cells(kRegistrationCellCount);
            const char* const names[] = { "NAT", "Game name", "Connected players", "Player limit", "Password protected", "IP address", "Port",
                "Comment" };
            for (size_t i = 0; i < kRegistrationCellCount; ++i)
                cells[i].columnName = names[i];
            cells[0].cell.SetNumber(0);
            cells[1].cell.SetText(gameName);
            cells[2].cell.SetNumber(2);
            cells[3].cell.SetNumber(6);
            cells[4].cell.SetNumber(0);
            cells[5].cell.SetBinary(ipCell.data(), ipCell.size());
            cells[6].cell.SetNumber(25000);
            cells[7].cell.SetText("written by the test");
            const uint8_t version[kDatabaseProtocolVersionSize] = { 2, 0, 0 };
            ASSERT_TRUE(writer.client.UpdateRow(version, kGameType, "", kUpdateOrAddRow, false, 0, cells, LoopbackAddress(lobbyPort)));
            ASSERT_TRUE(WaitFor(writer, 200));
        }

        static bool WaitFor(RowWriter& writer, uint8_t id)
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(9);
            while (std::chrono::steady_clock::now() < deadline)
            {
                while (Packet* packet = writer.peer->Receive())
                {
                    const bool match = packet->length > 0 && packet->data[0] == id;
                    writer.peer->DeallocatePacket(packet);
                    if (match)
                        return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return false;
        }

        const HostRecord* FindHost(const std::string& gameName)
        {
            for (const HostRecord& host : m_Master->GetHostList())
                if (host.gameName == gameName)
                    return &host;
            return nullptr;
        }

        LogCapture m_Log;
        LobbyService m_Lobby;
        ScopedNetworkManager m_Network;
        ScopedMasterServer m_Master;
    };
}

TEST_F(MasterServerInterfaceTest, RegisterHostStoresTheEightCellRowAndTakesTheIdentifier)
{
    struct Case
    {
        bool dedicated;
        double players;
        double limit;
    };
    // A server with no clients yet and a limit of 8 counts its own seat unless it only serves.
    for (const Case& c : { Case{ false, 1, 9 }, Case{ true, 0, 8 } })
    {
        SCOPED_TRACE(c.dedicated ? "dedicated" : "playing host");
        m_Network->Disconnect(0, true);
        NetworkMessageRecorder::s_Messages.clear();
        m_Log.Clear();
        s_Now += 10;
        m_Master->SetDedicatedServer(c.dedicated);
        const uint32_t rowID = RegisterServer("Rink");
        EXPECT_TRUE(NetworkMessageRecorder::Has("OnMasterServerEvent 3"));
        EXPECT_TRUE(m_Log.Contains("Received identifier " + std::to_string(rowID) + " from master server"));
        EXPECT_TRUE(m_Log.Contains("registering a non-NAT assisted game as\n \"Rink\""));
        EXPECT_TRUE(m_Master->IsRegistered());

        const auto row = m_Lobby.Row(kGameType, rowID);
        ASSERT_EQ(row.size(), kRegistrationCellCount);
        EXPECT_EQ(row.at("NAT").number, 0);
        EXPECT_EQ(row.at("Game name").text, "Rink");
        EXPECT_EQ(row.at("Connected players").number, c.players);
        EXPECT_EQ(row.at("Player limit").number, c.limit);
        EXPECT_EQ(row.at("Password protected").number, 0);
        EXPECT_EQ(row.at("IP address").binary, Block("10.0.0.5"));
        EXPECT_EQ(row.at("Port").number, m_Network->GetOwnExternalPort());
        EXPECT_EQ(row.at("Comment").text, "friendly");
    }
}

TEST_F(MasterServerInterfaceTest, RegistrationIsRefusedWithoutTypeNameOrServer)
{
    struct Case
    {
        const char* type;
        const char* name;
        bool serving;
        const char* error;
        const char* event;
    };
    const Case cases[] = {
        { "", "Rink", true, "Empty game type given during host registration, aborting", "OnMasterServerEvent 0" },
        { kGameType, "", true, "Empty game name given during host registration, aborting", "OnMasterServerEvent 1" },
        { kGameType, "Rink", false, "It's not possible to register a host until it is running.", "OnMasterServerEvent 2" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        m_Network->Disconnect(0, true);
        if (c.serving)
        {
            ASSERT_TRUE(m_Network->InitializeServer(8, 0));
        }
        NetworkMessageRecorder::s_Messages.clear();
        m_Master->RegisterHost(c.type, c.name, "");
        EXPECT_TRUE(m_Log.Contains(c.error));
        EXPECT_EQ(NetworkMessageRecorder::s_Messages, std::vector<std::string>{ c.event });
        EXPECT_FALSE(m_Master->IsRegistrationPending());
    }
    EXPECT_EQ(m_Lobby.RowCount(kGameType), 0u);
}

TEST_F(MasterServerInterfaceTest, ASecondRegistrationWithinTwoSecondsSendsNothing)
{
    RegisterServer("Rink");
    s_Now += 1;
    m_Master->RegisterHost(kGameType, "Rink", "friendly");
    s_Now += 1;
    m_Master->RegisterHost(kGameType, "Rink", "friendly");
    // The lobby answers every row update in order: had the first repeat gone out, a third
    // identifier would arrive before the pump ends on the second.
    ASSERT_TRUE(PumpUntil([&] { return m_Log.Count("Received identifier") >= 2; }));
    for (int i = 0; i < 50; ++i)
        PumpUntil([] { return true; });
    EXPECT_EQ(m_Log.Count("Received identifier"), 2);
    EXPECT_EQ(m_Lobby.RowCount(kGameType), 2u);
}

TEST_F(MasterServerInterfaceTest, PeriodicUpdatesGoOutOnlyForAChangedRowAtAPositiveRate)
{
    const uint32_t rowID = RegisterServer("Rink");
    const char* const updateLine = "Sent host update to master server with identifier";

    // Past the rate with the row as it was: nothing to send.
    s_Now += 11;
    m_Master->NetworkFrameUpdate();
    EXPECT_EQ(m_Log.Count(updateLine), 0);

    // The password makes the row differ: the update goes out with the row's identifier.
    const char password[] = "secret";
    m_Network->GetPeer()->SetIncomingPassword(reinterpret_cast<const uint8_t*>(password), sizeof(password) - 1);
    m_Master->NetworkFrameUpdate();
    EXPECT_EQ(m_Log.Count(std::string(updateLine) + " " + std::to_string(rowID)), 1);
    ASSERT_TRUE(PumpUntil([&] { return m_Lobby.Row(kGameType, rowID).at("Password protected").number == 1; }));
    EXPECT_EQ(m_Lobby.RowCount(kGameType), 1u);

    // Rate 0 turns the updates off, whatever changed.
    m_Master->SetUpdateRate(0);
    m_Network->GetPeer()->SetIncomingPassword(nullptr, 0);
    s_Now += 100;
    m_Master->NetworkFrameUpdate();
    EXPECT_EQ(m_Log.Count(updateLine), 1);
}

TEST_F(MasterServerInterfaceTest, AOneCharacterGameNameIsRegisteredButNotRefreshed)
{
    const uint32_t rowID = RegisterServer("R");
    EXPECT_EQ(m_Lobby.Row(kGameType, rowID).at("Game name").text, "R");
    const char password[] = "secret";
    m_Network->GetPeer()->SetIncomingPassword(reinterpret_cast<const uint8_t*>(password), sizeof(password) - 1);
    s_Now += 60;
    m_Master->NetworkFrameUpdate();
    EXPECT_EQ(m_Log.Count("Sent host update"), 0);
}

TEST_F(MasterServerInterfaceTest, AHostListHoldsTheRowsWithTheirIPCells)
{
    std::vector<uint8_t> twoBlocks = Block("10.0.0.7");
    twoBlocks.resize(2 * kIPBlockSize, 0);
    std::vector<uint8_t> twoAddresses = Block("10.0.0.8");
    const std::vector<uint8_t> second = Block("10.0.0.9");
    twoAddresses.insert(twoAddresses.end(), second.begin(), second.end());
    struct Case
    {
        const char* name;
        std::vector<uint8_t> cell;
        std::vector<std::string> addresses;
    };
    const Case cases[] = {
        { "One", Block("10.0.0.6"), { "10.0.0.6" } },
        { "Twenty", std::vector<uint8_t>(20, '1'), {} },
        { "SecondEmpty", twoBlocks, { "10.0.0.7" } },
        { "Two", twoAddresses, { "10.0.0.8", "10.0.0.9" } },
    };
    RowWriter writer;
    for (const Case& c : cases)
        WriteRow(writer, m_Lobby.GetPort(), c.name, c.cell);

    m_Master->QueryHostList(kGameType);
    EXPECT_TRUE(m_Master->IsQueryPending());
    ASSERT_TRUE(PumpUntil([] { return NetworkMessageRecorder::Has("OnMasterServerEvent 4"); }));
    EXPECT_TRUE(m_Log.Contains("Malformed data inside IP information packet. Size was 20"));
    ASSERT_EQ(m_Master->GetHostList().size(), std::size(cases));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const HostRecord* host = FindHost(c.name);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->ip, c.addresses);
        EXPECT_EQ(host->gameType, kGameType);
        EXPECT_EQ(host->port, 25000);
        EXPECT_EQ(host->connectedPlayers, 2);
        EXPECT_EQ(host->playerLimit, 6);
        EXPECT_FALSE(host->guid.empty());
    }

    // The query peer is connected now: the next query goes out at once.
    NetworkMessageRecorder::s_Messages.clear();
    m_Master->QueryHostList(kGameType);
    EXPECT_FALSE(m_Master->IsQueryPending());
    ASSERT_TRUE(PumpUntil([] { return NetworkMessageRecorder::Has("OnMasterServerEvent 4"); }));
}

TEST_F(MasterServerInterfaceTest, AQueryWhilePendingOrWithoutTypeSendsNothingElse)
{
    RowWriter writer;
    WriteRow(writer, m_Lobby.GetPort(), "Rink", Block("10.0.0.6"));
    m_Master->QueryHostList("");
    EXPECT_TRUE(m_Log.Contains("Empty game type given in QueryHostList(), aborting query."));
    EXPECT_FALSE(m_Master->IsQueryPending());
    m_Master->QueryHostList(kGameType);
    ASSERT_TRUE(m_Master->IsQueryPending());
    // The pending query keeps its game type.
    m_Master->QueryHostList("Other");
    ASSERT_TRUE(PumpUntil([] { return NetworkMessageRecorder::Has("OnMasterServerEvent 4"); }));
    ASSERT_EQ(m_Master->GetHostList().size(), 1u);
    EXPECT_EQ(m_Master->GetHostList()[0].gameType, kGameType);
    EXPECT_FALSE(m_Log.Contains("Unkown game type"));
}

TEST_F(MasterServerInterfaceTest, TheLobbysTextAndUnknownTablesAreLogged)
{
    m_Master->QueryHostList("NoSuchGame");
    ASSERT_TRUE(PumpUntil([&] { return m_Log.Contains("Unkown game type"); }));
    EXPECT_FALSE(NetworkMessageRecorder::Has("OnMasterServerEvent 4"));
    m_Lobby.SendText("hello");
    ASSERT_TRUE(PumpUntil([&] { return m_Log.Contains("Message from master server: hello"); }));
    // A text that looks like a format is printed as it is.
    m_Lobby.SendText("%s%n%x");
    ASSERT_TRUE(PumpUntil([&] { return m_Log.Contains("Message from master server: %s%n%x"); }));
}

TEST_F(MasterServerInterfaceTest, OnlyTheMasterServerIsHeardOnTheQueryConnection)
{
    // A master server that does not answer: the query peer is still connecting when a stranger
    // reaches it.
    const uint16_t closed = [] {
        RowWriter gone;
        return gone.peer->GetExternalID(kUnassignedSystemAddress).port;
    }();
    m_Master->SetMasterServerAddress(LoopbackAddress(closed));
    m_Master->QueryHostList(kGameType);
    RowWriter stranger;
    const uint16_t queryPort = m_Master->GetQueryPeer()->GetExternalID(kUnassignedSystemAddress).port;
    ASSERT_TRUE(stranger.peer->Connect("127.0.0.1", queryPort, nullptr, 0));
    ASSERT_TRUE(WaitFor(stranger, kIDConnectionRequestAccepted));
    BitStream spoof;
    spoof.Write(uint8_t(202));
    spoof.Write(uint32_t(7));
    spoof.WriteBytes(reinterpret_cast<const uint8_t*>("spoofed"), 7);
    ASSERT_TRUE(stranger.peer->Send(spoof, kHighPriority, kReliableOrdered, 0, LoopbackAddress(queryPort), false));
    const std::string refused = "Refused a message from " + stranger.peer->GetExternalID(kUnassignedSystemAddress).ToString() +
                                " on the master server query connection: it is not the master server";
    ASSERT_TRUE(PumpUntil([&] { return m_Log.Contains(refused); }));
    for (int frame = 0; frame < 100; ++frame)
        PumpUntil([] { return true; });
    EXPECT_FALSE(m_Log.Contains("Message from master server: spoofed"));
    EXPECT_TRUE(WaitFor(stranger, kIDDisconnectionNotification)) << "the stranger's connection is closed";
}

TEST_F(MasterServerInterfaceTest, ARedirectMovesQueriesToAnotherLobbyAndTheFacilitator)
{
    LobbyService second;
    ASSERT_TRUE(second.Start());
    RowWriter writer;
    WriteRow(writer, second.GetPort(), "Elsewhere", Block("10.0.0.6"));
    m_Master->QueryHostList(kGameType);
    ASSERT_TRUE(PumpUntil([&] { return m_Log.Contains("Unkown game type"); }));

    const SystemAddress facilitator = LoopbackAddress(50123);
    m_Lobby.SendRedirect(LoopbackAddress(second.GetPort()), facilitator);
    ASSERT_TRUE(PumpUntil([] { return NetworkMessageRecorder::Has("OnMasterServerEvent 4"); }));
    EXPECT_EQ(m_Master->GetMasterServerAddress(), LoopbackAddress(second.GetPort()));
    EXPECT_EQ(m_Network->GetFacilitatorAddress(), facilitator);
    EXPECT_TRUE(m_Log.Contains("Redirecting master server host list queries to " + LoopbackAddress(second.GetPort()).ToString()));
    EXPECT_TRUE(m_Log.Contains("Changing facilitator location to 127.0.0.1:50123"));
    EXPECT_NE(FindHost("Elsewhere"), nullptr);
}

TEST_F(MasterServerInterfaceTest, AServerThatLosesTheLobbyReconnectsAndRegistersAgain)
{
    RegisterServer("Rink");
    s_Now += 5;
    const SystemAddress lobby = LoopbackAddress(m_Lobby.GetPort());
    m_Network->GetPeer()->CloseConnection(lobby, false);
    ASSERT_TRUE(PumpUntil([&] { return !m_Network->GetPeer()->IsConnected(lobby); }));
    m_Network->GetPeer()->InjectFault(lobby, kIDConnectionLost);
    ASSERT_TRUE(PumpUntil([&] { return m_Log.Count("Received identifier") >= 2; }));
    EXPECT_TRUE(m_Log.Contains("Lost connection to master server, reconnecting and resending host info"));
    EXPECT_TRUE(m_Master->IsRegistered());
    EXPECT_FALSE(m_Log.Contains("Unhandled message"));
}

TEST_F(MasterServerInterfaceTest, DisconnectRemovesTheRowAndForgetsTheRegistration)
{
    RegisterServer("Rink");
    ASSERT_EQ(m_Lobby.RowCount(kGameType), 1u);
    m_Network->Disconnect(200, true);
    EXPECT_EQ(m_Master->GetHostIdentifier(), -1);
    EXPECT_FALSE(m_Master->IsRegistered());
    EXPECT_TRUE(PumpUntil([&] { return m_Lobby.RowCount(kGameType) == 0; }));
}

TEST_F(MasterServerInterfaceTest, TheDefaultHostNameIsResolvedOnlyWhenSet)
{
    struct Case
    {
        const char* host;
        bool resolves;
    };
    for (const Case& c : { Case{ "", false }, Case{ "localhost", true } })
    {
        SCOPED_TRACE(c.host);
        m_Log.Clear();
        NetworkServiceHosts hosts;
        hosts.masterServer = c.host;
        SetNetworkServiceHosts(hosts);
        SystemAddress unresolved = LoopbackAddress(m_Lobby.GetPort());
        unresolved.binaryAddress = 0;
        m_Master->SetMasterServerAddress(unresolved);
        m_Master->QueryHostList("NoSuchGame");
        EXPECT_EQ(m_Log.Contains("Cannot resolve master server address, you must be connected to the internet before using it or set the address to "
                                 "something accessible to you."),
            !c.resolves);
        EXPECT_EQ(m_Master->IsQueryPending(), c.resolves);
        if (c.resolves)
        {
            EXPECT_TRUE(PumpUntil([&] { return m_Log.Contains("Unkown game type"); }));
            EXPECT_EQ(m_Master->GetMasterServerAddress(), LoopbackAddress(m_Lobby.GetPort()));
        }
    }
}

TEST(MasterServerInterfaceMessages, BadMessagesFromTheLobbyAreDroppedWithAnError)
{
    ScopedNetworkManager network;
    FakePeer peer;
    network->UsePeer(&peer);
    ScopedMasterServer master;
    const SystemAddress lobby = LoopbackAddress(23466);
    master->SetMasterServerAddress(lobby);
    struct Case
    {
        std::vector<uint8_t> data;
        const char* error;
    };
    const Case cases[] = {
        { { 202, 0, 0, 0, 9, 'h', 'i' }, "Dropped a message from master server 127.0.0.1:23466: its stated length runs past the packet" },
        { { 202, 0xFF, 0xFF, 0xFF, 0xFF }, "Dropped a message from master server" },
        { { 200, 1, 2 }, "Dropped a host identifier message from 127.0.0.1:23466" },
        { { 201, 1, 2, 3, 4, 5, 6, 7 }, "Dropped a redirect from master server 127.0.0.1:23466" },
        { { 78, 5, 1 }, "Could not read the host list from the master server" },
        { { 99 }, "Unknown message from master server (127.0.0.1:23466) 99" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        LogCapture log;
        // Through the network manager's packet loop: the lobby's packets are routed by sender.
        peer.Queue(c.data, lobby);
        network->NetworkFrameUpdate(0.0);
        EXPECT_TRUE(log.Contains(c.error));
        EXPECT_FALSE(log.Contains("Unhandled message"));
        EXPECT_FALSE(log.Contains("Message from master server: "));
        EXPECT_EQ(master->GetHostIdentifier(), -1);
        EXPECT_EQ(master->GetMasterServerAddress(), lobby);
        EXPECT_TRUE(master->GetHostList().empty());
    }
}

TEST(MasterServerInterfaceState, ItsStoredFormIsTheManagerBaseAndQuitRestoresTheDefaults)
{
    ScopedNetworkManager network;
    ScopedMasterServer master;
    EXPECT_EQ(GetMasterServerInterfacePtr(), &master.Get());
    TypeTree tree;
    DescribeObject(master.Get(), tree);
    EXPECT_STREQ(tree.Root().Name(), "Base");
    EXPECT_STREQ(tree.Root().Type(), "MasterServerInterface");
    EXPECT_TRUE(tree.Root().FirstChild().IsNull());
    EXPECT_TRUE(WriteObjectBytes(master.Get()).empty());

    master->SetMasterServerAddress(LoopbackAddress(4000));
    master->SetUpdateRate(0);
    master->SetDedicatedServer(true);
    master->NetworkQuit();
    EXPECT_EQ(master->GetMasterServerAddress().binaryAddress, 0u);
    EXPECT_EQ(master->GetMasterServerAddress().port, MasterServerInterface::kDefaultPort);
    EXPECT_EQ(master->GetUpdateRate(), MasterServerInterface::kDefaultUpdateRate);
    EXPECT_FALSE(master->GetDedicatedServer());
    EXPECT_EQ(master->GetHostIdentifier(), -1);
    EXPECT_FALSE(master->IsRegistered());
}

TEST_F(MasterServerInterfaceTest, AHostListBeyondOneMessageArrivesInPagesThatMakeOneList)
{
    // Rows of 100 KB each: together beyond the kit's message limit, so the lobby answers in pages.
    std::vector<uint8_t> large = Block("10.0.0.6");
    large.resize(100 * 1024, 0);
    RowWriter writer;
    for (size_t i = 0; i < LobbyService::kMaxRowsPerClient; ++i)
        WriteRow(writer, m_Lobby.GetPort(), "Rink " + std::to_string(i), large);
    m_Master->QueryHostList(kGameType);
    ASSERT_TRUE(PumpUntil([&] { return m_Master->GetHostList().size() == LobbyService::kMaxRowsPerClient; }))
        << m_Master->GetHostList().size();
    for (const HostRecord& host : m_Master->GetHostList())
        EXPECT_EQ(host.ip, std::vector<std::string>{ "10.0.0.6" });

    // The next query starts the list again, and the pages do not add up beyond it.
    NetworkMessageRecorder::s_Messages.clear();
    m_Master->QueryHostList(kGameType);
    ASSERT_TRUE(PumpUntil([] { return std::count(NetworkMessageRecorder::s_Messages.begin(), NetworkMessageRecorder::s_Messages.end(),
                                          std::string("OnMasterServerEvent 4")) == 2; }));
    EXPECT_EQ(m_Master->GetHostList().size(), LobbyService::kMaxRowsPerClient);
}
