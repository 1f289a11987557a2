// The network manager: its stored form in every transfer kind, the reverse prefab map, the send
// rate's check, and the packet loop's dispatch over a stand-in peer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NetKitWire.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeIterator.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"
#include "Runtime/LegacyNetwork/NetworkView.h"
#include "tests/Runtime/LegacyNetwork/NetworkTestSupport.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The first argument is the most significant word when GUIDs are ordered, so 2, 0, 0, 0 sorts
    // before 5, 0, 0, 0.
    NetworkGUID MakeGUID(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        NetworkGUID guid;
        guid.data[0] = a;
        guid.data[1] = b;
        guid.data[2] = c;
        guid.data[3] = d;
        return guid;
    }

    // Walks the direct children only, in stored order, until the iterator is null; a node without
    // children gives an empty list.
    std::vector<std::string> ChildNames(const TypeTreeIterator& node)
    {
        std::vector<std::string> names;
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
            names.push_back(child.Name());
        return names;
    }

    // There are two ways to read, each in the native and in the swapped byte order. The streamed
    // kinds read the fields as the class lays them out, the converting kinds are guided by a type
    // tree.
    enum class ReadKind
    {
        kStreamed,
        kStreamedSwapped,
        kConverting,
        kConvertingSwapped,
    };

    // Takes bytes in native order for every kind and swaps them itself where the kind asks for it.
    // The tree must describe the object that wrote the bytes, since the swap uses it to tell where
    // each value starts and how wide it is.
    ReadOutcome ReadWith(NetworkManager& manager, ReadKind kind, const TypeTree& tree, const std::vector<uint8_t>& bytes)
    {
        switch (kind)
        {
            case ReadKind::kStreamed:
                return ReadObjectBytes<BinaryReadTransfer>(manager, bytes);
            case ReadKind::kStreamedSwapped:
                return ReadObjectBytes<SwappedBinaryReadTransfer>(manager, SwapStreamByTypeTree(tree, bytes));
            case ReadKind::kConverting:
                return ConvertObjectBytes(manager, tree, bytes);
            case ReadKind::kConvertingSwapped:
                // Here the same conversion runs on swapped bytes, so the flag has to go with them.
                return ConvertObjectBytes(manager, tree, SwapStreamByTypeTree(tree, bytes), kSwapEndianess);
        }
        // Each enumerator returns above; this only gives the function a result on the path after
        // the switch.
        return ReadOutcome();
    }

    class NetworkManagerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Manager->UsePeer(&m_Peer);
        }
        // One frame of the loop at the given time.
        void Frame(double now = 1.0) { m_Manager->NetworkFrameUpdate(now); }
        // The kit gives every connection a GUID of its own.
        void Deliver(const std::vector<uint8_t>& data, const NetKit::SystemAddress& from)
        {
            // The sender's port doubles as its GUID, so two ports are two owners here. A test that
            // needs one GUID on two ports has to queue its packets itself.
            m_Peer.Queue(data, from, from.port);
            Frame();
        }
        // Builds the server's reply to a client's init message. The announced batch count and the
        // number of batches written are separate arguments, so a test can build a reply that
        // claims more than it carries. Batches are numbered from 10, so two of them are 10 and 11.
        std::vector<uint8_t> ServerInit(int32_t batchSize, uint32_t batchCount, size_t batchesWritten)
        {
            NetKit::BitStream reply;
            // The casts choose the width on the wire: without this one, 129 would be an int and
            // take four bytes instead of one.
            reply.Write(uint8_t(129));
            reply.Write(int32_t(1));
            reply.Write(int32_t(0));
            // This is the player index the client takes over, which the tests check as 5.
            reply.Write(int32_t(5));
            reply.Write(uint32_t(batchSize));
            reply.Write(batchCount);
            for (size_t i = 0; i < batchesWritten; ++i)
                reply.Write(uint32_t(10 + i));
            return std::vector<uint8_t>(reply.GetData(), reply.GetData() + reply.GetNumberOfBytesUsed());
        }
        // A client manager that has sent its init message to the server at port 7000.
        void BecomeConnectingClient()
        {
            // A result of 0 means the attempt has started. An ASSERT that fails in this helper
            // returns from the helper only, and the calling test goes on.
            ASSERT_EQ(m_Manager->ConnectToServer("127.0.0.1", 7000, ""), 0);
            // Message 14 from the server is what makes the client send its init message.
            Deliver({ 14 }, LoopbackAddress(7000));
            ASSERT_EQ(m_Peer.m_Sent.size(), 1u);
            EXPECT_EQ(m_Peer.m_Sent[0].data, (std::vector<uint8_t>{ 131, 0, 0, 0, 1 }));
            // Cleared so that a test's first own message is m_Sent[0].
            m_Peer.m_Sent.clear();
        }

        ScopedNetworkManager m_Manager;
        FakePeer m_Peer;
    };
}

TEST_F(NetworkManagerTest, ResetStoresTheDefaultsUnderTheFieldNames)
{
    // The level and the map are moved away from their defaults first, so the checks below show
    // that Reset puts them back.
    m_Manager->SetDebugLevel(2);
    m_Manager->GetAssetToPrefab()[MakeGUID(1, 2, 3, 4)] = PPtr<GameObject>(12);
    m_Manager->Reset();
    EXPECT_EQ(m_Manager->GetDebugLevel(), 0);
    EXPECT_EQ(m_Manager->GetSendRate(), 15.0f);
    EXPECT_TRUE(m_Manager->GetAssetToPrefab().empty());

    const std::vector<uint8_t> bytes = WriteObjectBytes(m_Manager.Get());
    // Twelve bytes: a debug level of 0, the rate 15.0f, which is 0x41700000 with its lowest byte
    // first, and a map count of 0.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{ 0, 0, 0, 0, 0x00, 0x00, 0x70, 0x41, 0, 0, 0, 0 }));

    TypeTree tree;
    DescribeObject(m_Manager.Get(), tree);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.Name(), "Base");
    EXPECT_STREQ(root.Type(), "NetworkManager");
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{ "m_DebugLevel", "m_Sendrate", "m_AssetToPrefab" }));
    // The map is the third field. Below it comes an array node whose first child is the size and
    // whose second is the element, hence the two steps down and one aside for the pair.
    const TypeTreeIterator map = root.FirstChild().NextSibling().NextSibling();
    const TypeTreeIterator pair = map.FirstChild().FirstChild().NextSibling();
    EXPECT_STREQ(pair.Name(), "data");
    EXPECT_STREQ(pair.Type(), "pair");
    const TypeTreeIterator guid = pair.FirstChild();
    EXPECT_STREQ(guid.Type(), "GUID");
    // The four words are stored as separate fields with the index in their names. Converting reads
    // work from the tree, so renaming them changes the stored form.
    EXPECT_EQ(ChildNames(guid), (std::vector<std::string>{ "data[0]", "data[1]", "data[2]", "data[3]" }));
    EXPECT_STREQ(guid.FirstChild().Type(), "unsigned int");
    EXPECT_STREQ(guid.NextSibling().Type(), "PPtr<GameObject>");
}

TEST_F(NetworkManagerTest, AMapOfTwoPairsRoundTripsInEveryReadKind)
{
    // The source is a manager of its own, so the values read below can't simply be what m_Manager
    // was given directly.
    ScopedNetworkManager source;
    source->SetDebugLevel(1);
    source->SetSendRate(20.0f);
    // The larger GUID is put in first, so the order checked below can't come from the order of
    // insertion.
    source->GetAssetToPrefab()[MakeGUID(0xA, 0, 0, 1)] = PPtr<GameObject>(0);
    source->GetAssetToPrefab()[MakeGUID(0x1, 0xFFFFFFFFu, 2, 3)] = PPtr<GameObject>(0);
    const std::vector<uint8_t> bytes = WriteObjectBytes(source.Get());
    // Debug level, rate, count, then per pair four words and a file ID and path ID.
    EXPECT_EQ(bytes.size(), 12u + 2 * (16 + 4 + 8));
    TypeTree tree;
    DescribeObject(source.Get(), tree);
    for (ReadKind kind : { ReadKind::kStreamed, ReadKind::kStreamedSwapped, ReadKind::kConverting, ReadKind::kConvertingSwapped })
    {
        // The stored map replaces whatever the manager held.
        m_Manager->GetAssetToPrefab()[MakeGUID(9, 9, 9, 9)] = PPtr<GameObject>(0);
        const ReadOutcome outcome = ReadWith(m_Manager.Get(), kind, tree, bytes);
        EXPECT_FALSE(outcome.outOfBounds) << int(kind);
        EXPECT_EQ(m_Manager->GetDebugLevel(), 1) << int(kind);
        EXPECT_EQ(m_Manager->GetSendRate(), 20.0f) << int(kind);
        // An ASSERT, because begin and rbegin may not be dereferenced on an empty map.
        ASSERT_EQ(m_Manager->GetAssetToPrefab().size(), 2u) << int(kind);
        // Ordered by the first word, most significant.
        EXPECT_EQ(m_Manager->GetAssetToPrefab().begin()->first, MakeGUID(0x1, 0xFFFFFFFFu, 2, 3)) << int(kind);
        EXPECT_EQ(m_Manager->GetAssetToPrefab().rbegin()->first, MakeGUID(0xA, 0, 0, 1)) << int(kind);
    }
}

TEST_F(NetworkManagerTest, StoredSendRatesThatAreNotPositiveNumbersLoadAsFifteenWithAnError)
{
    // NaN compares false with everything, so a check written as rate <= 0 would let it through,
    // and infinity is positive. The check has to accept finite positive numbers rather than reject
    // negative ones.
    for (float rate : { 0.0f, -3.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
    {
        ScopedNetworkManager source;
        std::vector<uint8_t> bytes = WriteObjectBytes(source.Get());
        // The rate follows the four-byte debug level, hence offset 4. Patching the stored bytes
        // puts the bad value in front of the load's own check without going through SetSendRate.
        std::memcpy(bytes.data() + 4, &rate, sizeof(rate));
        LogCapture log;
        ReadObjectBytes<BinaryReadTransfer>(m_Manager.Get(), bytes);
        EXPECT_EQ(m_Manager->GetSendRate(), 15.0f) << rate;
        EXPECT_TRUE(log.Contains("send rate")) << rate;
    }
}

// The first GUID is the first in the map's order, not the first one added: 40 is added under 5 and
// then under 2, and the reverse map keeps 2.
TEST_F(NetworkManagerTest, AwakeFromLoadKeepsTheFirstGUIDOfAPrefabNamedTwice)
{
    m_Manager->GetAssetToPrefab()[MakeGUID(5, 0, 0, 0)] = PPtr<GameObject>(40);
    m_Manager->GetAssetToPrefab()[MakeGUID(2, 0, 0, 0)] = PPtr<GameObject>(40);
    m_Manager->GetAssetToPrefab()[MakeGUID(3, 0, 0, 0)] = PPtr<GameObject>(42);
    // The reverse map is built here from the forward one, so the entries have to be in place
    // before the call.
    m_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(m_Manager->GetPrefabToAsset().size(), 2u);
    EXPECT_EQ(m_Manager->GetPrefabToAsset().at(40), MakeGUID(2, 0, 0, 0));
    EXPECT_EQ(m_Manager->GetPrefabToAsset().at(42), MakeGUID(3, 0, 0, 0));
}

TEST_F(NetworkManagerTest, UnhandledAndKitMessagesAreLoggedWithTheirSender)
{
    // The server has no players in this test, so 6001 is an address it knows nothing about.
    ASSERT_TRUE(m_Manager->InitializeServer(4, 0));
    const NetKit::SystemAddress stranger = LoopbackAddress(6001);
    struct Case
    {
        std::vector<uint8_t> packet;
        const char* logged;
    };
    // After a leading 27 come eight bytes of time, and the real identifier is at offset 9. Nine
    // bytes end before it, so the message is reported as 27; with ten, the 200 at offset 9 is
    // reported.
    const Case cases[] = {
        // Exactly 9 bytes starting with 27: no identifier after the time.
        { { 27, 0, 0, 0, 0, 0, 0, 0, 9 }, "Unhandled message 27 from 127.0.0.1:6001" },
        { { 27, 0, 0, 0, 0, 0, 0, 0, 9, 200 }, "Unhandled message 200 from 127.0.0.1:6001" },
        { { 135, 1, 2 }, "Refused relay message 135 from 127.0.0.1:6001: it is not the proxy this server uses" },
        { { 11, 0 }, "Malformed RPC packet from 127.0.0.1:6001" },
        { { 26 }, "A packet has been tampered with in transit." },
        { { 19 }, "A client which was not in the connected player list disconnected. ???" },
        { { 17 }, "" },
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        Deliver(c.packet, stranger);
        if (c.logged[0] != '\0')
            EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        else
            EXPECT_TRUE(log.Messages().empty());
    }
    // An empty packet from a peer that lets one through is dropped without a read.
    LogCapture log;
    Deliver({}, stranger);
    EXPECT_TRUE(log.Messages().empty());
    // The one script message comes from starting the server. None of the packets reached scripts,
    // not even the disconnect of a client that never joined.
    EXPECT_EQ(NetworkMessageRecorder::s_Messages, (std::vector<std::string>{ "OnServerInitialized 0" }));
}

TEST_F(NetworkManagerTest, FailedConnectionsReachScriptsWithTheirIdentifiers)
{
    // The address given here is the one that the texts for 15 and 16 repeat.
    ASSERT_EQ(m_Manager->ConnectToServer("127.0.0.1", 7000, "pw"), 0);
    const struct
    {
        uint8_t id;
        const char* logged;
    } cases[] = {
        { 15, "The connection request to 127.0.0.1:7000 failed. Are you sure the server can be connected to?" },
        { 16, "Failed to connect to 127.0.0.1:7000 because this system is already connected." },
        { 18, "The system we attempted to connect to is not accepting new connections." },
        { 21, "We preset an RSA public key which does not match what the system we connected to is using." },
        { 22, "We are banned from the system we attempted to connect to." },
        { 23, "The remote system is using a password and has refused our connection because we did not set the correct password." },
    };
    // The recorder gathers messages over the whole test, so the expected list grows by one with
    // each case.
    std::vector<std::string> expected;
    for (const auto& c : cases)
    {
        LogCapture log;
        // The connection is started just once, so each failure must still be reported after the
        // ones before it.
        m_Peer.InjectFault(LoopbackAddress(7000), c.id);
        Frame();
        EXPECT_TRUE(log.Contains(c.logged)) << int(c.id);
        expected.push_back("OnFailedToConnect " + std::to_string(c.id));
    }
    EXPECT_EQ(NetworkMessageRecorder::s_Messages, expected);
}

// The refused replies have to come first, while the client is still waiting for an answer. Once a
// good reply is accepted, a later one is refused for being second and would no longer test its own
// defect.
TEST_F(NetworkManagerTest, ServerInitRepliesAreTakenOnlyFromTheServerOnceAndWhenWellFormed)
{
    BecomeConnectingClient();
    struct Case
    {
        const char* what;
        std::vector<uint8_t> packet;
        uint16_t fromPort;
    };
    // The first reply is well formed and fails only because of its port. The third announces
    // 1,000,000 batches, which would need 4,000,000 bytes, but carries 8. The last one ends inside
    // its first integer.
    const Case refused[] = {
        { "another address", ServerInit(50, 2, 2), 7001 },
        { "batch size 0", ServerInit(0, 2, 2), 7000 },
        { "more batches than bytes", ServerInit(50, 1000000, 2), 7000 },
        { "cut short", { 129, 0, 0 }, 7000 },
    };
    for (const Case& c : refused)
    {
        LogCapture log;
        Deliver(c.packet, LoopbackAddress(c.fromPort));
        EXPECT_EQ(m_Manager->GetPeerType(), NetworkManager::kDisconnected) << c.what;
        EXPECT_TRUE(log.Contains("server initialization message from 127.0.0.1:" + std::to_string(c.fromPort))) << c.what;
    }
    // A refused reply must not tell scripts that the client connected.
    EXPECT_EQ(NetworkMessageRecorder::s_Messages, std::vector<std::string>());

    Deliver(ServerInit(50, 2, 2), LoopbackAddress(7000));
    EXPECT_EQ(m_Manager->GetPeerType(), NetworkManager::kClient);
    EXPECT_EQ(m_Manager->GetPlayerIndex(), 5);
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetOwnBatches(), (std::vector<uint32_t>{ 10, 11 }));
    // On a client the player list holds a single entry, the server.
    ASSERT_EQ(m_Manager->GetPlayerCount(), 1u);
    EXPECT_EQ(m_Manager->GetPlayers()[0].address, LoopbackAddress(7000));
    EXPECT_EQ(NetworkMessageRecorder::s_Messages, (std::vector<std::string>{ "OnConnectedToServer" }));

    // A second reply, and client init messages to a client, change nothing.
    LogCapture log;
    // This reply brings three batches where the first had two, so accepting it would show in the
    // batch count below.
    Deliver(ServerInit(50, 3, 3), LoopbackAddress(7000));
    Deliver({ 131, 0, 0, 0, 1 }, LoopbackAddress(7000));
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetOwnBatches().size(), 2u);
    // One refusal is for the second reply and one for the client init message, which only a server
    // takes.
    EXPECT_EQ(log.Count("Refused"), 2);

    // The server goes: the client is disconnected with the kit's reason.
    Deliver({ 20 }, LoopbackAddress(7000));
    EXPECT_EQ(m_Manager->GetPeerType(), NetworkManager::kDisconnected);
    EXPECT_EQ(m_Manager->GetPlayerCount(), 0u);
    // Scripts get the number of the message that ended the connection.
    EXPECT_EQ(NetworkMessageRecorder::s_Messages.back(), "OnDisconnectedFromServer 20");
}

// Three messages make one player: the first from 6001 counts, its repeat is refused, and the one
// from 6002 has only two of the five bytes.
TEST_F(NetworkManagerTest, ClientInitMessagesMakeOnePlayerPerClient)
{
    ASSERT_TRUE(m_Manager->InitializeServer(8, 0));
    LogCapture log;
    Deliver({ 131, 0, 0, 0, 1 }, LoopbackAddress(6001));
    Deliver({ 131, 0, 0, 0, 1 }, LoopbackAddress(6001));
    Deliver({ 131, 0 }, LoopbackAddress(6002));
    ASSERT_EQ(m_Manager->GetPlayerCount(), 1u);
    EXPECT_TRUE(log.Contains("Refused a second client initialization message from 127.0.0.1:6001"));
    EXPECT_TRUE(log.Contains("it is too short"));
    // The one reply answers the accepted message; neither refusal is answered over the network.
    ASSERT_EQ(m_Peer.m_Sent.size(), 1u);
    EXPECT_EQ(m_Peer.m_Sent[0].address, LoopbackAddress(6001));
    // The position in this list is the batch number and the value is the player who owns it.
    // Player 1 has batches 0 and 1, and the repeated message hands out no more.
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetBatchOwners(), (std::vector<int32_t>{ 1, 1 }));
}

// The default rate of 15 per second makes an interval of about 0.0667 s. Four frames of 0.016 s
// are 0.064 s, just short of it, and five are 0.080 s. The interval counts from the last pass, not
// from a fixed schedule, which would give 0, 5, 9, 13.
TEST_F(NetworkManagerTest, TheStatePassRunsOnEveryFifthSixteenMillisecondFrame)
{
    ASSERT_TRUE(m_Manager->InitializeServer(8, 0));
    Deliver({ 131, 0, 0, 0, 1 }, LoopbackAddress(6001));
    std::vector<int> passes;
    // The join ran at time 1.0 and the loop starts at 10.0, so a pass is already due on frame 0.
    double lastSend = m_Manager->GetLastSendTime();
    for (int frame = 0; frame < 16; ++frame)
    {
        Frame(10.0 + 0.016 * frame);
        // Each frame has its own time, so a changed send time shows that a pass ran in this frame.
        if (m_Manager->GetLastSendTime() != lastSend)
            passes.push_back(frame);
        lastSend = m_Manager->GetLastSendTime();
    }
    EXPECT_EQ(passes, (std::vector<int>{ 0, 5, 10, 15 }));
}

TEST_F(NetworkManagerTest, DisconnectWhileDisconnectedAndQuitWithoutTheFlagChangeNothing)
{
    // Without a session there is nothing to end, so neither scripts nor the network hear of it.
    m_Manager->Disconnect(0, true);
    EXPECT_TRUE(NetworkMessageRecorder::s_Messages.empty());
    EXPECT_TRUE(m_Peer.m_Sent.empty());

    ASSERT_TRUE(m_Manager->InitializeServer(8, 0));
    // The session outlives this call, which is why the explicit Disconnect below still has
    // something to close.
    m_Manager->NetworkQuit();
    EXPECT_TRUE(m_Peer.IsActive());
    EXPECT_EQ(m_Manager->GetPeerType(), NetworkManager::kServer);

    m_Manager->Disconnect(0, true);
    EXPECT_FALSE(m_Peer.IsActive());
    // Ending the session locally gives scripts 19, whereas a client whose server goes away gets
    // 20.
    EXPECT_EQ(NetworkMessageRecorder::s_Messages, (std::vector<std::string>{ "OnServerInitialized 0", "OnDisconnectedFromServer 19" }));
}

TEST_F(NetworkManagerTest, InitIndicesAreReusedAndPutEveryViewInScope)
{
    ASSERT_TRUE(m_Manager->InitializeServer(8, 0));
    // The view is a local that the manager is told about, so it has to be removed again before the
    // test ends.
    NetworkView view(kMemBaseObject);
    m_Manager->AddNetworkView(view);
    // The three players get player indices 1, 2, 3 and init indices 0, 1, 2.
    for (uint16_t port : { 6001, 6002, 6003 })
        Deliver({ 131, 0, 0, 0, 1 }, LoopbackAddress(port));
    EXPECT_TRUE(view.IsInScope(2));
    // Both marks of slot 1 are set to the opposite of what a new player needs, so the checks after
    // the reuse show that joining resets them.
    view.SetInitialStateSent(1, true);
    view.SetScope(1, false);
    // The second player leaves, which frees init index 1.
    Deliver({ 19 }, LoopbackAddress(6002));
    EXPECT_FALSE(m_Manager->IsInitIndexUsed(1));
    Deliver({ 131, 0, 0, 0, 1 }, LoopbackAddress(6004));
    const PlayerRecord* record = m_Manager->GetPlayerRecord(LoopbackAddress(6004));
    ASSERT_NE(record, nullptr);
    // The slot is used again, but the player index goes on to 4. The two numbers must not be mixed
    // up: view scope goes by init index, ownership by player index.
    EXPECT_EQ(record->initIndex, 1);
    EXPECT_EQ(record->playerIndex, 4);
    EXPECT_TRUE(view.IsInScope(1));
    EXPECT_FALSE(view.WasInitialStateSent(1));

    // A view given an ID owned by a player takes that player's address; scope follows the players.
    view.SetViewID(NetworkViewID::Allocated(60));
    // ID 60 is in the batches of the first player, who joined from 6001.
    EXPECT_EQ(view.GetOwnerAddress(), LoopbackAddress(6001));
    // The three are 6001, 6003 and 6004; the player who left no longer counts.
    EXPECT_EQ(view.GetScopeCount(), 3u);
    view.SetViewID(NetworkViewID::Scene(3, 0));
    // A scene ID belongs to no player, so the owner becomes an address that is none of the
    // clients'.
    EXPECT_EQ(view.GetOwnerAddress(), LoopbackAddress(5000));
    m_Manager->RemoveNetworkView(view);
}

// Shifting a 32-bit value by 32 or more is undefined in C++, and on x86 the shift count wraps:
// group 32 would test bit 0 and group 33 bit 1. The group has to be checked against 32 before the
// shift.
TEST(NetworkGroups, GroupsOfThirtyTwoAndAboveMatchNoBit)
{
    EXPECT_TRUE(IsGroupInMask(0x80000000u, 31));
    EXPECT_FALSE(IsGroupInMask(0xFFFFFFFFu, 32));
    EXPECT_FALSE(IsGroupInMask(0xFFFFFFFFu, 33));
    EXPECT_FALSE(IsGroupInMask(0xFFFFFFFFu, 0xFFFFFFFFu));
}

TEST_F(NetworkManagerTest, ViewIDBatchesGoOnlyToPlayersWithinTheirLimitAndComeOnlyFromTheServer)
{
    ASSERT_TRUE(m_Manager->InitializeServer(8, 0));
    // This limit counts the batches asked for later, on top of the two each player gets on
    // joining.
    m_Manager->SetMaxExtraBatchesPerPlayer(3);
    Deliver({ 131, 0, 0, 0, 1 }, LoopbackAddress(6001));
    // Drops the init reply, so m_Sent holds batch replies only.
    m_Peer.m_Sent.clear();
    const std::vector<uint8_t> request = NetKit::EncodeRPC("__RPCRequestViewIDBatch", nullptr, 0, 0, 0xFFFF);
    LogCapture log;
    for (int i = 0; i < 4; ++i)
        Deliver(request, LoopbackAddress(6001));
    // Port 6009 never joined, so its request gets a log line and no batch.
    Deliver(request, LoopbackAddress(6009));
    // Two batches came with the init reply; three more, then the limit.
    ASSERT_EQ(m_Peer.m_Sent.size(), 3u);
    NetKit::RPCHeader header;
    std::string error;
    // The third and last reply is taken, as its batch number shows that the counting went on from
    // the earlier ones.
    ASSERT_TRUE(NetKit::DecodeRPCHeader(m_Peer.m_Sent[2].data.data(), m_Peer.m_Sent[2].data.size(), header, error)) << error;
    EXPECT_EQ(header.name, "__RPCReceiveViewIDBatch");
    EXPECT_EQ(header.bitCount, 32u);
    // The parameter is one 32-bit number with its highest byte first. Batches 0 and 1 came with
    // the join and 2 and 3 with the first two replies, so this one is 4.
    EXPECT_EQ(std::vector<uint8_t>(m_Peer.m_Sent[2].data.begin() + long(header.parameterOffset), m_Peer.m_Sent[2].data.end()),
        (std::vector<uint8_t>{ 0, 0, 0, 4 }));
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetBatchOwners(), (std::vector<int32_t>{ 1, 1, 1, 1, 1 }));
    // Four requests against a limit of three leave one refusal.
    EXPECT_EQ(log.Count("Refused a view ID batch request of player 1"), 1);
    EXPECT_TRUE(log.Contains("Failed to send RPC batch to because he is not in the player list!"));
}

// A batch is taken only when it comes from the server's address and has all 32 bits. Each bad call
// below breaks one of these conditions, and the last call meets both.
TEST_F(NetworkManagerTest, ABatchFromAnyoneButTheServerIsRefused)
{
    BecomeConnectingClient();
    Deliver(ServerInit(50, 2, 2), LoopbackAddress(7000));
    ASSERT_TRUE(m_Manager->IsClient());
    const uint8_t batch[] = { 0, 0, 0, 9 };
    LogCapture log;
    // The bytes are right, but port 7001 is not the server.
    Deliver(NetKit::EncodeRPC("__RPCReceiveViewIDBatch", batch, 32, 0, 0xFFFF), LoopbackAddress(7001));
    // The server's address is right, but 16 bits are half a batch number.
    Deliver(NetKit::EncodeRPC("__RPCReceiveViewIDBatch", batch, 16, 0, 0xFFFF), LoopbackAddress(7000));
    EXPECT_EQ(log.Count("Failed receiving RPC batch index"), 2);
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetOwnBatches(), (std::vector<uint32_t>{ 10, 11 }));
    Deliver(NetKit::EncodeRPC("__RPCReceiveViewIDBatch", batch, 32, 0, 0xFFFF), LoopbackAddress(7000));
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetOwnBatches(), (std::vector<uint32_t>{ 10, 11, 9 }));
    // Batch 9 with 50 IDs per batch starts at 9 * 50 = 450, so the new range is 450 to 499.
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetFreeRanges().back(), (std::pair<uint32_t, uint32_t>{ 450, 50 }));
}

namespace
{
    struct SentRPC
    {
        std::string name;
        uint16_t port;
        NetKit::Time timestamp;
    };

    // Picks the RPCs out of everything sent, in the order of sending. Other messages, such as init
    // replies, are skipped, and so is a call whose header doesn't decode, which then shows up as a
    // missing entry.
    std::vector<SentRPC> SentRPCs(const FakePeer& peer)
    {
        std::vector<SentRPC> calls;
        for (const FakePeer::Sent& sent : peer.m_Sent)
        {
            NetKit::RPCHeader header;
            std::string error;
            // The empty check must come first, since data[0] doesn't exist in an empty message.
            if (!sent.data.empty() && sent.data[0] == 11 && NetKit::DecodeRPCHeader(sent.data.data(), sent.data.size(), header, error))
                calls.push_back(SentRPC{ header.name, sent.address.port, header.timestamp });
        }
        return calls;
    }
}

TEST_F(NetworkManagerTest, RelayedCallsGoToTheOtherPlayersOfTheirGroupAndBufferedOnesToLaterPlayers)
{
    ASSERT_TRUE(m_Manager->InitializeServer(8, 0));
    for (uint16_t port : { 6001, 6002, 6003 })
        Deliver({ 131, 0, 0, 0, 1 }, LoopbackAddress(port));
    // The mask becomes 0xFFFFFFF7: this player receives every group below 32 except 3.
    m_Manager->GetPlayerRecord(LoopbackAddress(6003))->sendGroups = ~(1u << 3);
    m_Peer.m_Sent.clear();
    const uint8_t bits[] = { 0xAA };
    // The mode names all players, but the sender is still left out when the server relays.
    m_Manager->RelayRPC("Jump", kRPCAll | kRPCBuffered, NetworkViewID::Allocated(60), 3, 1234, LoopbackAddress(6001), bits, 8);
    // The server is the only target of this mode, so the call is neither passed on nor buffered.
    m_Manager->RelayRPC("Wave", kRPCServer, NetworkViewID::Allocated(60), 0, 1234, LoopbackAddress(6001), bits, 8);
    std::vector<SentRPC> calls = SentRPCs(m_Peer);
    // Not to the sender, not to the player whose mask lacks group 3, and a server-only call to nobody.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "Jump");
    EXPECT_EQ(calls[0].port, 6002);
    EXPECT_EQ(calls[0].timestamp, 1234u);
    ASSERT_EQ(m_Manager->GetRPCBuffer().size(), 1u);
    // The buffer stores the sender's player index, not its address.
    EXPECT_EQ(m_Manager->GetRPCBuffer()[0].sender, 1);
    EXPECT_EQ(m_Manager->GetRPCBuffer()[0].parameters, (std::vector<uint8_t>{ 0xAA }));

    // A later player gets the buffered call with the time of the replay.
    m_Peer.m_Sent.clear();
    // Read before the join, so the time stamped on the replay can't be lower.
    const NetKit::Time before = NetKit::GetTime();
    // Joining triggers the replay. The init reply goes out as well, but SentRPCs leaves it out.
    Deliver({ 131, 0, 0, 0, 1 }, LoopbackAddress(6004));
    calls = SentRPCs(m_Peer);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].port, 6004);
    EXPECT_GE(calls[0].timestamp, before);

    // Each player may hold a bounded number of buffered calls.
    m_Manager->SetMaxBufferedRPCsPerPlayer(2);
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        m_Manager->RelayRPC("Spawn", kRPCOthers | kRPCBuffered, NetworkViewID::Unassigned(), 0, 0, LoopbackAddress(6002), nullptr, 0);
    // The buffer holds Jump of player 1 and two of the three Spawn calls, as the limit counts each
    // player's calls separately.
    EXPECT_EQ(m_Manager->GetRPCBuffer().size(), 3u);
    EXPECT_TRUE(log.Contains("Refused to buffer RPC 'Spawn' of player 2"));
}

// A call is removed only if the player, the view and the group all match. On the server -1 stands
// for any player; in a client's command it stands for that client alone.
TEST_F(NetworkManagerTest, RemovingBufferedCallsMatchesGroupViewAndPlayerAndClientsRemoveOnlyTheirOwn)
{
    ASSERT_TRUE(m_Manager->InitializeServer(8, 0));
    for (uint16_t port : { 6001, 6002 })
        Deliver({ 131, 0, 0, 0, 1 }, LoopbackAddress(port));
    // A differs from the removal below in its group and its view, C only in its view, and B
    // matches in both.
    m_Manager->AddToRPCBuffer("A", 1, NetworkViewID::Allocated(60), 3, nullptr, 0);
    m_Manager->AddToRPCBuffer("B", 1, NetworkViewID::Allocated(61), 2, nullptr, 0);
    m_Manager->AddToRPCBuffer("C", 2, NetworkViewID::Allocated(60), 2, nullptr, 0);
    {
        LogCapture log;
        m_Manager->SetDebugLevel(1);
        // Group 3 survives a mask of group 2; of group 2, only view 61's call.
        m_Manager->RemoveRPCs(-1, NetworkViewID::Allocated(61), 1u << 2);
        EXPECT_TRUE(log.Contains("1 RPC function were removed with RemoveRPC"));
    }
    // A and C remain for the second half, one for each player.
    ASSERT_EQ(m_Manager->GetRPCBuffer().size(), 2u);

    // A client's command naming another player is refused; -1 from it removes its own only.
    auto removeCommand = [](int32_t player) {
        // The command is the byte 130, the player, the view ID and the group mask, in that order.
        // An unassigned ID matches every view, and a mask of all ones matches every group used
        // here.
        NetKit::BitStream command;
        command.Write(uint8_t(130));
        command.Write(player);
        NetworkViewID::Write(NetworkViewID::Unassigned(), command);
        command.Write(0xFFFFFFFFu);
        return std::vector<uint8_t>(command.GetData(), command.GetData() + command.GetNumberOfBytesUsed());
    };
    LogCapture log;
    Deliver(removeCommand(2), LoopbackAddress(6001));
    EXPECT_TRUE(log.Contains("it names player 2, not its own calls"));
    EXPECT_EQ(m_Manager->GetRPCBuffer().size(), 2u);
    // The -1 is read as player 2, the sender, so C goes and A stays although its view and group
    // match too.
    Deliver(removeCommand(-1), LoopbackAddress(6002));
    ASSERT_EQ(m_Manager->GetRPCBuffer().size(), 1u);
    EXPECT_EQ(m_Manager->GetRPCBuffer()[0].name, "A");
    // This command ends one byte into the four-byte player number.
    Deliver({ 130, 0xFF }, LoopbackAddress(6001));
    EXPECT_TRUE(log.Contains("it is malformed"));

    // Disconnecting empties the buffer.
    m_Manager->Disconnect(0, true);
    EXPECT_TRUE(m_Manager->GetRPCBuffer().empty());
}

// The buffer is kept by the server, so a client that removes calls just sends the command and
// leaves the work to it.
TEST_F(NetworkManagerTest, AClientsRemoveSendsOneCommandAndChangesNothingLocally)
{
    BecomeConnectingClient();
    Deliver(ServerInit(50, 2, 2), LoopbackAddress(7000));
    m_Manager->RemoveRPCs(-1, NetworkViewID::Allocated(300), 0xFFFFFFFFu);
    ASSERT_EQ(m_Peer.m_Sent.size(), 1u);
    EXPECT_EQ(m_Peer.m_Sent[0].address, LoopbackAddress(7000));
    // Eleven bytes: the identifier, four for player -1, two for the view ID and four for the mask.
    EXPECT_EQ(m_Peer.m_Sent[0].data, (std::vector<uint8_t>{ 130, 0xFF, 0xFF, 0xFF, 0xFF, 0x4B, 0x01, 0xFF, 0xFF, 0xFF, 0xFF }));
    // A client takes no remove command.
    LogCapture log;
    // The client is handed its own command back. It is valid in form, so it is refused for the
    // role of the receiver alone.
    Deliver(m_Peer.m_Sent[0].data, LoopbackAddress(7000));
    EXPECT_TRUE(log.Contains("this peer is not a server"));
}

// The limit on buffered calls belongs to an owner, meaning an address and GUID without the port.
// Coming back on another port therefore gives no fresh allowance, and the calls go when the
// owner's last connection goes.
TEST_F(NetworkManagerTest, BufferedCallsCountPerAddressAndGuidAcrossReconnectsAndGoWithThePlayer)
{
    ASSERT_TRUE(m_Manager->InitializeServer(8, 0));
    m_Manager->SetMaxBufferedRPCsPerPlayer(3);
    const NetKit::SystemAddress first = LoopbackAddress(6001);
    // The GUID is passed in rather than taken from the port, since the same one has to appear on
    // two ports.
    auto join = [&](const NetKit::SystemAddress& from, uint64_t guid) {
        m_Peer.Queue({ 131, 0, 0, 0, 1 }, from, guid);
        Frame();
    };
    // A lost connection is reported with the address and GUID that the player joined with.
    auto leave = [&](const NetKit::SystemAddress& from, uint64_t guid) {
        m_Peer.Queue({ NetKit::kIDConnectionLost }, from, guid);
        Frame();
    };
    join(first, 42);
    join(LoopbackAddress(6002), 43);
    // Two calls of this player and one of the other stay below the limit of 3 for each, so all
    // three are buffered.
    for (int i = 0; i < 2; ++i)
        m_Manager->RelayRPC("Spawn", kRPCAll | kRPCBuffered, NetworkViewID::Unassigned(), 0, 0, first, nullptr, 0);
    m_Manager->RelayRPC("Other", kRPCAll | kRPCBuffered, NetworkViewID::Unassigned(), 0, 0, LoopbackAddress(6002), nullptr, 0);
    ASSERT_EQ(m_Manager->GetRPCBuffer().size(), 3u);

    // The player leaves: its calls go, the other player's stay.
    leave(first, 42);
    ASSERT_EQ(m_Manager->GetRPCBuffer().size(), 1u);
    EXPECT_EQ(m_Manager->GetRPCBuffer()[0].name, "Other");

    // Back from another port of the same address with the same GUID while its old connection is
    // still listed: the count is the owner's, not the connection's.
    join(first, 42);
    // This is the owner's first call after coming back, and it counts against the new connection
    // as well.
    m_Manager->RelayRPC("Spawn", kRPCAll | kRPCBuffered, NetworkViewID::Unassigned(), 0, 0, first, nullptr, 0);
    join(LoopbackAddress(6003), 42);
    LogCapture log;
    // The owner already has one call, so two of these four fit under the limit of 3 and two are
    // refused.
    for (int i = 0; i < 4; ++i)
        m_Manager->RelayRPC("Spawn", kRPCAll | kRPCBuffered, NetworkViewID::Unassigned(), 0, 0, LoopbackAddress(6003), nullptr, 0);
    // Three calls of the shared owner and Other make four.
    EXPECT_EQ(m_Manager->GetRPCBuffer().size(), 4u);
    EXPECT_TRUE(log.Contains("it already has 3 buffered calls"));
    // One connection of the owner leaving keeps the calls the other still counts.
    leave(first, 42);
    // The call sent from 6001 stays too, because 6003 still stands for the same owner.
    EXPECT_EQ(m_Manager->GetRPCBuffer().size(), 4u);
    leave(LoopbackAddress(6003), 42);
    // With the owner's last connection gone, only Other is left.
    EXPECT_EQ(m_Manager->GetRPCBuffer().size(), 1u);
}

// A client that floods the server must not flood the log as well: each kind of message is repeated
// 500 times, and one line comes out.
TEST_F(NetworkManagerTest, ServerOnlyMessagesFromAClientAreDroppedWithOneLinePerPeerAndKind)
{
    ASSERT_TRUE(m_Manager->InitializeServer(8, 0));
    Deliver({ 131, 0, 0, 0, 1 }, LoopbackAddress(6001));
    // Taken after the join, so the check at the end shows that the flood neither added nor removed
    // a player.
    const size_t players = m_Manager->GetPlayerCount();
    m_Peer.m_Sent.clear();
    const uint8_t batch[] = { 0, 0, 0, 5 };
    const std::vector<uint8_t> batchReply = NetKit::EncodeRPC("__RPCReceiveViewIDBatch", batch, 32, 0, 0xFFFF);
    struct Case
    {
        std::vector<uint8_t> message;
        const char* line;
    };
    // The 129 message is complete, with a batch size of 50 and no batches, so it is refused
    // because a server got it and not for its length. The other rows each use a different kind, so
    // one row's log line doesn't silence the next.
    const Case cases[] = {
        { { 129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 50, 0, 0, 0, 0 }, "Refused a server initialization message from 127.0.0.1:6001" },
        { batchReply, "Failed receiving RPC batch index" },
        { { 134, 1, 2, 3, 4, 5, 6, 7 }, "Unhandled message 134 from 127.0.0.1:6001" },
        { { 135, 1, 2, 3, 4, 5, 6, 131 }, "Refused relay message 135 from 127.0.0.1:6001" },
        { { 136, 0, 0, 0, 1 }, "Refused relay message 136 from 127.0.0.1:6001" },
        { { 250 }, "Unhandled message 250 from 127.0.0.1:6001" },
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        // All 500 are queued before the frame, so a single run of the packet loop has to deal with
        // them together.
        for (int i = 0; i < 500; ++i)
            m_Peer.Queue(c.message, LoopbackAddress(6001), 6001);
        Frame();
        EXPECT_EQ(log.Count(c.line), 1) << c.line;
        // The total is checked as well, so no second line with another text can slip in.
        EXPECT_EQ(log.Messages().size(), 1u) << c.line;
    }
    EXPECT_TRUE(m_Peer.m_Sent.empty()) << "nothing was answered or relayed";
    EXPECT_EQ(m_Manager->GetPlayerCount(), players);
    EXPECT_TRUE(m_Manager->IsServer());
}

// Good and bad values are mixed in one list to show that a bad one affects its own limit only and
// doesn't stop those after it from being read.
TEST(NetworkLimitsSettings, TheSettingsNameTheLimitsAndBadValuesKeepTheDefaults)
{
    std::vector<std::string> errors;
    // The bad values are 0, which is below the range, 8x, which has a letter after the number, -2,
    // and 99999999999, which is over the maximum and too large for 32 bits.
    const NetworkLimits limits = ReadNetworkLimits({ { "NetworkInstantiationsPerSecond", "3" }, { "NetworkInstantiationsAlivePerPlayer", "40" },
                                                       { "NetworkBufferedCallsPerPlayer", "0" }, { "NetworkViewIDBatchesPerPlayer", "8x" },
                                                       { "NetworkHandshakeTimeoutMs", "1500" }, { "NetworkPendingConnectionsPerAddress", "-2" },
                                                       { "NetworkPendingConnections", "99999999999" }, { "NetworkPingsPerSecondPerAddress", "2" } },
        errors);
    // Comparing with a default object lets these checks follow a change of the defaults.
    const NetworkLimits defaults;
    EXPECT_EQ(limits.instantiationsPerSecond, 3);
    EXPECT_EQ(limits.instantiationsAlivePerPlayer, 40);
    EXPECT_EQ(limits.bufferedCallsPerPlayer, defaults.bufferedCallsPerPlayer);
    EXPECT_EQ(limits.viewIDBatchesPerPlayer, defaults.viewIDBatchesPerPlayer);
    EXPECT_EQ(limits.handshakeTimeoutMs, 1500u);
    EXPECT_EQ(limits.pendingConnectionsPerAddress, defaults.pendingConnectionsPerAddress);
    EXPECT_EQ(limits.pendingConnections, defaults.pendingConnections);
    EXPECT_EQ(limits.pingsPerSecondPerAddress, 2u);
    // There is one error for each bad value, in the order of the settings.
    ASSERT_EQ(errors.size(), 4u);
    // The text spells out the default 1024, so changing that default means changing this line too.
    EXPECT_EQ(errors[0], "The setting NetworkBufferedCallsPerPlayer = '0' is not a whole number from 1 to 1000000; using 1024");
}
