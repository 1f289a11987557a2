// The kit's database client against the loopback lobby: a row update answered with its row ID, a
// query answered with the table, the refusals, and the lobby's scripted messages.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/LightweightDatabase.h"
#include "Platform/NetKit/NetKitPeer.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Support/NetServices/LobbyService.h"

using namespace NetKit;

namespace
{
    const uint8_t kVersion[kDatabaseProtocolVersionSize] = { 2, 0, 0 };

    class LobbyServiceTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(m_Lobby.Start());
            m_Peer = CreatePeer();
            ASSERT_TRUE(m_Peer->Startup(1, 0, 1, "127.0.0.1"));
            ASSERT_TRUE(m_Peer->Connect("127.0.0.1", m_Lobby.GetPort(), nullptr, 0));
            std::vector<uint8_t> accepted;
            ASSERT_TRUE(Next(kIDConnectionRequestAccepted, accepted));
            m_Address = m_From;
            m_Peer->AttachPlugin(&m_Client);
        }
        void TearDown() override
        {
            if (m_Peer != nullptr)
            {
                m_Peer->DetachPlugin(&m_Client);
                DestroyPeer(m_Peer);
            }
            m_Lobby.Stop();
        }

        // The next packet of the identifier; false after the time limit.
        bool Next(uint8_t id, std::vector<uint8_t>& out)
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
            while (std::chrono::steady_clock::now() < deadline)
            {
                if (Packet* packet = m_Peer->Receive())
                {
                    const bool match = packet->length > 0 && packet->data[0] == id;
                    if (match)
                    {
                        out.assign(packet->data, packet->data + packet->length);
                        m_From = packet->systemAddress;
                    }
                    m_Peer->DeallocatePacket(packet);
                    if (match)
                        return true;
                    continue;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return false;
        }

        uint32_t Register(const char* table, const char* name, bool hasRowID = false, uint32_t rowID = 0)
        {
            DatabaseUpdateCell cell;
            cell.columnName = "Game name";
            cell.cell.SetText(name);
            EXPECT_TRUE(m_Client.UpdateRow(kVersion, table, "", kUpdateOrAddRow, hasRowID, rowID, { cell }, m_Address));
            std::vector<uint8_t> answer;
            EXPECT_TRUE(Next(200, answer));
            if (answer.size() != 5)
                return 0;
            BitStream stream(answer.data() + 1, 4);
            uint32_t id = 0;
            stream.Read(id);
            return id;
        }

        LobbyService m_Lobby;
        PeerInterface* m_Peer = nullptr;
        LightweightDatabaseClient m_Client;
        SystemAddress m_Address;
        SystemAddress m_From;
    };
}

TEST_F(LobbyServiceTest, RowsAreStoredUnderTheirIDsAndQueriesAnswerWithTheTable)
{
    const uint32_t first = Register("hockey", "Rink");
    ASSERT_NE(first, 0u);
    // The same row ID updates the row; without one a new row is added.
    EXPECT_EQ(Register("hockey", "Rink 2", true, first), first);
    const uint32_t second = Register("hockey", "Pond");
    EXPECT_NE(second, first);
    EXPECT_EQ(m_Lobby.RowCount("hockey"), 2u);
    EXPECT_EQ(m_Lobby.Row("hockey", first)["Game name"].text, "Rink 2");

    ASSERT_TRUE(m_Client.QueryTable(kVersion, "hockey", "", {}, {}, m_Address));
    std::vector<uint8_t> answer;
    ASSERT_TRUE(Next(kIDDatabaseQueryReply, answer));
    DatabaseTable table;
    std::string error;
    ASSERT_TRUE(DecodeDatabaseTable(answer.data() + 1, answer.size() - 1, table, error)) << error;
    // The database's four own columns, the row's one, then the owner's GUID.
    ASSERT_EQ(table.columns.size(), 6u);
    EXPECT_EQ(table.columns[4].name, "Game name");
    EXPECT_EQ(table.columns[5].name, "GUID");
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0].cells[4].text, "Rink 2");
    EXPECT_EQ(table.rows[1].cells[4].text, "Pond");
    EXPECT_EQ(table.rows[0].cells[5].text, std::to_string(m_Peer->GetGuid().g));

    ASSERT_TRUE(m_Client.RemoveRow(kVersion, "hockey", "", first, m_Address));
    ASSERT_TRUE(m_Client.QueryTable(kVersion, "hockey", "", {}, {}, m_Address));
    ASSERT_TRUE(Next(kIDDatabaseQueryReply, answer));
    ASSERT_TRUE(DecodeDatabaseTable(answer.data() + 1, answer.size() - 1, table, error)) << error;
    EXPECT_EQ(table.rows.size(), 1u);
}

TEST_F(LobbyServiceTest, UnknownTablesAndScriptedMessagesArrive)
{
    ASSERT_TRUE(m_Client.QueryTable(kVersion, "curling", "", {}, {}, m_Address));
    std::vector<uint8_t> answer;
    ASSERT_TRUE(Next(kIDDatabaseUnknownTable, answer));
    EXPECT_EQ(answer.size(), 1u);

    m_Lobby.SendText("hello");
    ASSERT_TRUE(Next(202, answer));
    EXPECT_EQ(answer, (std::vector<uint8_t>{ 202, 0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o' }));
    SystemAddress master;
    master.SetIP("127.0.0.1");
    master.port = 4000;
    m_Lobby.SendRedirect(master, master);
    ASSERT_TRUE(Next(201, answer));
    EXPECT_EQ(answer.size(), 13u);
}

TEST(LobbyService, AWrongPasswordIsAnsweredWith80)
{
    LobbyService lobby("secret");
    ASSERT_TRUE(lobby.Start());
    PeerInterface* peer = CreatePeer();
    ASSERT_TRUE(peer->Startup(1, 0, 1, "127.0.0.1"));
    ASSERT_TRUE(peer->Connect("127.0.0.1", lobby.GetPort(), nullptr, 0));
    LightweightDatabaseClient client;
    peer->AttachPlugin(&client);
    bool refused = false;
    bool sent = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!refused && std::chrono::steady_clock::now() < deadline)
    {
        Packet* packet = peer->Receive();
        if (packet == nullptr)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        if (packet->data[0] == kIDConnectionRequestAccepted && !sent)
            sent = client.QueryTable(kVersion, "hockey", "guess", {}, {}, packet->systemAddress);
        refused = packet->data[0] == kIDDatabaseIncorrectPassword;
        peer->DeallocatePacket(packet);
    }
    EXPECT_TRUE(sent);
    EXPECT_TRUE(refused);
    peer->DetachPlugin(&client);
    DestroyPeer(peer);
    lobby.Stop();
}

TEST(LobbyService, TheProgramPrintsTheLobbysAddressWhileItListens)
{
    // Standard input stays open for three seconds, then the end of it stops the program.
    const std::string command = std::string("sleep 3 | ") + BuildPaths::kNetServicesPath;
    FILE* program = popen(command.c_str(), "r");
    ASSERT_NE(program, nullptr);
    char line[128] = {};
    ASSERT_NE(std::fgets(line, sizeof(line), program), nullptr);
    unsigned port = 0;
    ASSERT_EQ(std::sscanf(line, "lobby 127.0.0.1:%u", &port), 1) << line;

    PeerInterface* peer = CreatePeer();
    ASSERT_TRUE(peer->Startup(1, 0, 1, "127.0.0.1"));
    ASSERT_TRUE(peer->Connect("127.0.0.1", uint16_t(port), nullptr, 0));
    bool accepted = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!accepted && std::chrono::steady_clock::now() < deadline)
    {
        if (Packet* packet = peer->Receive())
        {
            accepted = packet->data[0] == kIDConnectionRequestAccepted;
            peer->DeallocatePacket(packet);
        }
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(accepted);
    DestroyPeer(peer);
    EXPECT_EQ(pclose(program), 0);
}

TEST_F(LobbyServiceTest, ARowIsItsConnectionsAndALargeTableIsAnsweredInPages)
{
    const uint32_t mine = Register("hockey", "Rink");
    ASSERT_NE(mine, 0u);

    // Another connection can neither overwrite nor remove the row.
    PeerInterface* other = CreatePeer();
    ASSERT_TRUE(other->Startup(1, 0, 1, "127.0.0.1"));
    ASSERT_TRUE(other->Connect("127.0.0.1", m_Lobby.GetPort(), nullptr, 0));
    LightweightDatabaseClient otherClient;
    bool connected = false;
    for (int i = 0; i < 400 && !connected; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        connected = other->IsConnected(m_Address);
    }
    ASSERT_TRUE(connected);
    other->AttachPlugin(&otherClient);
    DatabaseUpdateCell cell;
    cell.columnName = "Game name";
    cell.cell.SetText("Taken");
    ASSERT_TRUE(otherClient.UpdateRow(kVersion, "hockey", "", kUpdateOrAddRow, true, mine, { cell }, m_Address));
    ASSERT_TRUE(otherClient.RemoveRow(kVersion, "hockey", "", mine, m_Address));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(m_Lobby.Row("hockey", mine)["Game name"].text, "Rink");
    EXPECT_EQ(m_Lobby.RowCount("hockey"), 1u);
    other->DetachPlugin(&otherClient);
    DestroyPeer(other);

    // One connection keeps a bounded number of rows; rows of 100 KB each pass the message limit
    // together and come in pages of whole rows.
    DatabaseUpdateCell blob;
    blob.columnName = "Blob";
    const std::vector<uint8_t> bytes(100 * 1024, 0x5A);
    blob.cell.SetBinary(bytes.data(), bytes.size());
    for (size_t i = 1; i < LobbyService::kMaxRowsPerClient; ++i)
    {
        ASSERT_TRUE(m_Client.UpdateRow(kVersion, "hockey", "", kUpdateOrAddRow, false, 0, { blob }, m_Address));
        std::vector<uint8_t> answer;
        ASSERT_TRUE(Next(200, answer)) << i;
    }
    ASSERT_TRUE(m_Client.UpdateRow(kVersion, "hockey", "", kUpdateOrAddRow, false, 0, { blob }, m_Address));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(m_Lobby.RowCount("hockey"), LobbyService::kMaxRowsPerClient);

    ASSERT_TRUE(m_Client.QueryTable(kVersion, "hockey", "", {}, {}, m_Address));
    size_t rows = 0;
    int pages = 0;
    std::vector<uint8_t> answer;
    while (rows < LobbyService::kMaxRowsPerClient && Next(kIDDatabaseQueryReply, answer))
    {
        EXPECT_LE(answer.size(), LobbyService::kMaxAnswerBytes + 1);
        DatabaseTable table;
        std::string error;
        ASSERT_TRUE(DecodeDatabaseTable(answer.data() + 1, answer.size() - 1, table, error)) << error;
        rows += table.rows.size();
        ++pages;
    }
    EXPECT_EQ(rows, LobbyService::kMaxRowsPerClient);
    EXPECT_EQ(pages, 2);
}
