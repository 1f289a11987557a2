// State synchronisation of network views over a stand-in peer: initial states and delta updates
// of an observed transform, and the checks on who may send state for a view.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NetKitWire.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"
#include "Runtime/LegacyNetwork/NetworkView.h"
#include "Runtime/LegacyNetwork/StatePacker.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/LegacyNetwork/NetworkTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The view is a plain member that belongs to no game object. It observes the transform of
    // m_Object, and tests drive it by queuing packets on the peer and running frames.
    class NetworkStateTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Manager->UsePeer(&m_Peer);
            m_Object = &MakeGameObject("Observed");
            m_View.SetObserved(&TransformOf(*m_Object));
            m_Manager->AddNetworkView(m_View);
        }
        void TearDown() override
        {
            // The view goes first, since the manager must not reach a view whose observed object
            // is gone. It is also the last member declared, so it is destroyed before the manager.
            m_Manager->RemoveNetworkView(m_View);
            DestroyGameObjectForTests(m_Object);
        }
        // The member hides the free function of the same name, so the leading :: is needed to
        // reach it.
        std::vector<int> SentStateIDs() const { return ::SentStateIDs(m_Peer); }
        // Builds a whole state packet for m_View: header, view ID, then the transform. The view's
        // ID is read at the time of the call, so a test must set it before building a message.
        std::vector<uint8_t> StateMessage(uint8_t id, const Vector3f& position)
        {
            NetKit::BitStream stream;
            stream.Write(uint8_t(27));
            stream.Write(uint64_t(0));
            // The state ID follows one marker byte and eight time bytes, so it sits at offset 9,
            // which is where SentStateIDs looks for it.
            stream.Write(id);
            NetworkViewID::Write(m_View.GetViewID(), stream);
            std::vector<uint8_t> record;
            StatePacker packer(stream, &record, nullptr, 0, false);
            Vector3f p = position;
            Quaternionf rotation{ 0.0f, 0.0f, 0.0f, 1.0f };
            Vector3f scale{ 1.0f, 1.0f, 1.0f };
            // Position, rotation and scale must be packed in the order the view unpacks them.
            // Rotation and scale are fixed at identity and one, which leaves the position as the
            // only value a test varies.
            packer.PackVector3(p, 0.00001f);
            packer.PackQuaternion(rotation, 0.0001f);
            packer.PackVector3(scale, 0.00001f);
            return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
        }
        // Takes the manager through the client's side of a connection: connect, a first packet
        // from the server, then its reply, with a frame after each packet. A failed ASSERT leaves
        // only this helper, and the calling test goes on.
        void BecomeClient()
        {
            ASSERT_EQ(m_Manager->ConnectToServer("127.0.0.1", 7000, ""), 0);
            m_Peer.Queue({ 14 }, LoopbackAddress(7000));
            m_Manager->NetworkFrameUpdate(0.0);
            NetKit::BitStream reply;
            reply.Write(uint8_t(129));
            for (int32_t word : { 1, 0, 1, 50, 1, 1 })
                reply.Write(word);
            m_Peer.Queue(std::vector<uint8_t>(reply.GetData(), reply.GetData() + reply.GetNumberOfBytesUsed()), LoopbackAddress(7000));
            m_Manager->NetworkFrameUpdate(0.0);
            ASSERT_TRUE(m_Manager->IsClient());
            m_View.SetViewID(NetworkViewID::Scene(1, 0));
            // Whatever was sent while connecting is dropped, so a test sees only its own traffic.
            m_Peer.m_Sent.clear();
        }

        ScopedNetworkManager m_Manager;
        FakePeer m_Peer;
        GameObject* m_Object = nullptr;
        NetworkView m_View{ kMemBaseObject };
    };
}

TEST_F(NetworkStateTest, APlayerGetsOneInitialStateThenUpdatesOnlyWhenTheTransformMoves)
{
    ASSERT_TRUE(m_Manager->InitializeServer(8, 0));
    m_View.SetViewID(NetworkViewID::Scene(1, 0));
    m_Peer.Queue({ 131, 0, 0, 0, 1 }, LoopbackAddress(6001));
    // The join's own frame serves the new player its initial state.
    m_Manager->NetworkFrameUpdate(1.0);
    EXPECT_EQ(SentStateIDs(), (std::vector<int>{ 128 }));
    double now = 2.0;
    // Each call moves the clock on by a tenth of a second before running the frame.
    auto tick = [&] {
        now += 0.1;
        m_Manager->NetworkFrameUpdate(now);
    };
    tick();
    tick();
    tick();
    // Three frames without a change add nothing: the current values are compared with those last
    // sent.
    EXPECT_EQ(SentStateIDs(), (std::vector<int>{ 128 }));
    Transform& transform = TransformOf(*m_Object);
    // The move is only 0.00002 on one axis. Rotation and scale are passed back as they were, so
    // the position alone has to trigger the update.
    transform.SetLocalTRS(Vector3f{ 0.00002f, 0.0f, 0.0f }, transform.GetLocalRotation(), transform.GetLocalScale());
    tick();
    tick();
    // Two frames ran after the move but only one update went out. The second frame found the
    // position equal to the one just sent.
    EXPECT_EQ(SentStateIDs(), (std::vector<int>{ 128, 127 }));
    EXPECT_EQ(m_Peer.m_Sent.back().address, LoopbackAddress(6001));

    // An unsupported observed kind is named in the error.
    m_View.SetObserved(m_Object);
    LogCapture log;
    tick();
    // The expected text has two spaces before "GameObject", and the search needs them both.
    EXPECT_TRUE(log.Contains("Network View synchronization of  GameObject is not supported. Pack the state manually from a script."));
}

TEST_F(NetworkStateTest, AClientTakesStateOnlyFromTheServerAfterTheInitialStateAndOnlyWhenFinite)
{
    BecomeClient();
    Transform& transform = TransformOf(*m_Object);
    const NetKit::SystemAddress server = LoopbackAddress(7000);
    m_Manager->SetDebugLevel(1);
    std::vector<uint8_t> shortState = StateMessage(128, Vector3f{ 9.0f, 0.0f, 0.0f });
    // The cut takes the end of the packet, where the values packed last lie. The check below then
    // shows that a state missing only its tail leaves the position alone as well.
    shortState.resize(shortState.size() - 20);
    {
        LogCapture log;
        m_Peer.Queue(StateMessage(127, Vector3f{ 5.0f, 0.0f, 0.0f }), server);
        m_Manager->NetworkFrameUpdate(0.0);
        EXPECT_TRUE(log.Contains("but no initial state has ever been sent. Ignoring message."));
        // An update with ID 127 is refused until a state with ID 128 has been taken, so the
        // position keeps its starting value.
        EXPECT_EQ(transform.GetLocalPosition().x, 0.0f);
    }
    m_Peer.Queue(StateMessage(128, Vector3f{ 5.0f, 0.0f, 0.0f }), server);
    m_Manager->NetworkFrameUpdate(0.0);
    EXPECT_EQ(transform.GetLocalPosition().x, 5.0f);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> packet;
        uint16_t port;
        const char* logged;
    };
    // Each packet carries an x other than 5, either 9 or not a number. An x that is still 5 after
    // the frame therefore proves that nothing of the packet was applied.
    const Case refused[] = {
        { "not a finite number", StateMessage(128, Vector3f{ std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f }), 7000, "not a finite number" },
        { "from another peer", StateMessage(128, Vector3f{ 9.0f, 0.0f, 0.0f }), 7001, "is disabled" },
        { "short", shortState, 7000, "Dropped the state update" },
    };
    for (const Case& c : refused)
    {
        LogCapture log;
        m_Peer.Queue(c.packet, LoopbackAddress(c.port));
        m_Manager->NetworkFrameUpdate(0.0);
        EXPECT_TRUE(log.Contains(c.logged)) << c.what;
        EXPECT_EQ(transform.GetLocalPosition().x, 5.0f) << c.what;
    }

    // The server's record lacks the view's group: the channel is named.
    m_View.SetGroup(3);
    // Clears bit 3 and leaves the others set, so only group 3 is switched off. The cast is needed
    // because the manager hands out its players as const.
    const_cast<PlayerRecord&>(m_Manager->GetPlayers()[0]).receiveGroups = ~(1u << 3);
    LogCapture log;
    m_Peer.Queue(StateMessage(128, Vector3f{ 9.0f, 0.0f, 0.0f }), server);
    m_Manager->NetworkFrameUpdate(0.0);
    EXPECT_TRUE(log.Contains("ignored it because the channel 3 is disabled."));
    EXPECT_EQ(transform.GetLocalPosition().x, 5.0f);
}

TEST_F(NetworkStateTest, AServerTakesStateOnlyFromTheViewsOwner)
{
    ASSERT_TRUE(m_Manager->InitializeServer(8, 0));
    // The order of the ports decides the player numbers: 6001 has to join first to become player
    // 1, the owner of the view ID used below.
    for (uint16_t port : { 6001, 6002 })
        m_Peer.Queue({ 131, 0, 0, 0, 1 }, LoopbackAddress(port));
    m_Manager->NetworkFrameUpdate(1.0);
    // Batch 0 belongs to player 1 at port 6001.
    m_View.SetViewID(NetworkViewID::Allocated(10));
    ASSERT_EQ(m_View.GetOwnerAddress(), LoopbackAddress(6001));
    Transform& transform = TransformOf(*m_Object);
    LogCapture log;
    // The same state is sent twice, first from 6002 and then from 6001. Only the sender differs,
    // so it alone explains why the first is refused and the second moves the object to 3.
    m_Peer.Queue(StateMessage(128, Vector3f{ 3.0f, 0.0f, 0.0f }), LoopbackAddress(6002));
    m_Manager->NetworkFrameUpdate(1.0);
    EXPECT_TRUE(log.Contains("it is not the view's owner"));
    EXPECT_EQ(transform.GetLocalPosition().x, 0.0f);
    m_Peer.Queue(StateMessage(128, Vector3f{ 3.0f, 0.0f, 0.0f }), LoopbackAddress(6001));
    m_Manager->NetworkFrameUpdate(1.0);
    EXPECT_EQ(transform.GetLocalPosition().x, 3.0f);
}

TEST_F(NetworkStateTest, RemoteDestroysComeOnlyFromTheViewsOwnerAndPassOnToItsGroup)
{
    ASSERT_TRUE(m_Manager->InitializeServer(8, 0));
    // Three players are needed: the owner, another that tries the destroy without owning the view,
    // and a third, so that passing on to several players can be seen.
    for (uint16_t port : { 6001, 6002, 6003 })
        m_Peer.Queue({ 131, 0, 0, 0, 1 }, LoopbackAddress(port));
    m_Manager->NetworkFrameUpdate(1.0);
    m_View.SetViewID(NetworkViewID::Allocated(10));
    // Clears what the joins caused to be sent, so that the checks below see only what the destroy
    // calls add.
    m_Peer.m_Sent.clear();
    NetKit::BitStream id;
    NetworkViewID::Write(m_View.GetViewID(), id);
    const std::vector<uint8_t> destroy = NetKit::EncodeRPC("__RPCNetworkDestroy", id.GetData(), uint32_t(id.GetNumberOfBitsUsed()), 0, 0xFFFF);
    {
        LogCapture log;
        m_Peer.Queue(destroy, LoopbackAddress(6002));
        m_Manager->NetworkFrameUpdate(1.0);
        EXPECT_TRUE(log.Contains("Refused the remote destroy of view ID AllocatedID: 10 from 127.0.0.1:6002: it does not own the view"));
        // A refused destroy must not be passed on either, or the other players would lose a view
        // that the server keeps.
        EXPECT_TRUE(m_Peer.m_Sent.empty());
    }
    LogCapture log;
    m_Peer.Queue(destroy, LoopbackAddress(6001));
    m_Manager->NetworkFrameUpdate(1.0);
    // The owner's destroy reaches the delayed destroy, which these tests run without its manager.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_TRUE(log.Contains("Destroy with a delay needs the delayed-call manager"));
    std::vector<uint16_t> passedOn;
    for (const FakePeer::Sent& sent : m_Peer.m_Sent)
        if (!sent.data.empty() && sent.data[0] == 11)
            passedOn.push_back(sent.address.port);
    // The owner at 6001 is missing from the list: the call goes to the other players and not back
    // to its sender.
    EXPECT_EQ(passedOn, (std::vector<uint16_t>{ 6002, 6003 }));
}

TEST_F(NetworkStateTest, AClientTakesRemoteDestroysOnlyFromTheServer)
{
    BecomeClient();
    NetKit::BitStream id;
    NetworkViewID::Write(m_View.GetViewID(), id);
    LogCapture log;
    // The packet names a view the manager knows and is well formed, so the port, 7005 instead of
    // 7000, is the one reason to refuse it.
    m_Peer.Queue(NetKit::EncodeRPC("__RPCNetworkDestroy", id.GetData(), uint32_t(id.GetNumberOfBitsUsed()), 0, 0xFFFF), LoopbackAddress(7005));
    m_Manager->NetworkFrameUpdate(0.0);
    EXPECT_TRUE(log.Contains("it is not the server"));
    // Now the sender is right but the call has no parameters, so reading the view ID fails.
    m_Peer.Queue(NetKit::EncodeRPC("__RPCNetworkDestroy", nullptr, 0, 0, 0xFFFF), LoopbackAddress(7000));
    m_Manager->NetworkFrameUpdate(0.0);
    EXPECT_TRUE(log.Contains("it holds no view ID"));
    NetKit::BitStream other;
    NetworkViewID::Write(NetworkViewID::Scene(77, 0), other);
    m_Peer.Queue(NetKit::EncodeRPC("__RPCNetworkDestroy", other.GetData(), uint32_t(other.GetNumberOfBitsUsed()), 0, 0xFFFF), LoopbackAddress(7000));
    m_Manager->NetworkFrameUpdate(0.0);
    EXPECT_TRUE(log.Contains("Couldn't perform remote Network.Destroy because the network view 'SceneID: 77 Level Prefix: 0' could not be located."));
}
