// State synchronisation of a network view observing a rigidbody of the physics scene: the state
// sent every tick in unreliable mode, the receiving body taking it, and a non-finite state dropped.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/IPhysics.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/LegacyNetwork/InvokeRPCMethod.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"
#include "Runtime/LegacyNetwork/NetworkView.h"
#include "Runtime/LegacyNetwork/StatePacker.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics/Rigidbody.h"
#include "tests/Runtime/LegacyNetwork/NetworkTestSupport.h"
#include "tests/Runtime/Physics/PhysicsTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Holds two bodies, each observed by its own view. Only m_View is added to the manager and
    // sends; m_ReceivingView stays outside it, and the tests hand it a stream through Unpack. One
    // process can so play both ends without a second manager.
    class NetworkRigidbodyTest : public PhysicsWorldTest
    {
    protected:
        static void SetUpTestSuite()
        {
            EnsureNetworkTestEnvironment();
            EnsurePhysicsTestEnvironment();
        }
        void SetUp() override
        {
            PhysicsWorldTest::SetUp();
            // Saved before the physics module is created, so that TearDown can put back whatever
            // was there before.
            m_PreviousPhysics = GetIPhysics();
            CreatePhysicsModule();
            // Made on the heap so that its lifetime fits inside the physics module's. A plain
            // member would be built before SetUp runs and destroyed after TearDown.
            m_Network = new ScopedNetworkManager();
            (*m_Network)->UsePeer(&m_Peer);
            m_Body = &AddBody(Make("Sent", nullptr, Vector3f(1.0f, 2.0f, 3.0f)));
            // Without gravity, the velocity a test sets is not changed by a fall.
            m_Body->SetUseGravity(false);
            m_Received = &AddBody(Make("Received"));
            m_Received->SetUseGravity(false);
            m_View.SetObserved(m_Body);
            m_View.SetStateSynchronization(kNetworkSyncUnreliable);
            (*m_Network)->AddNetworkView(m_View);
            m_ReceivingView.SetObserved(m_Received);
            m_ReceivingView.SetStateSynchronization(kNetworkSyncUnreliable);
        }
        void TearDown() override
        {
            (*m_Network)->RemoveNetworkView(m_View);
            // The manager goes after its view is removed and before the physics module is
            // destroyed. The saved interface is restored last, once this fixture's own module is
            // gone.
            delete m_Network;
            DestroyPhysicsModule();
            SetIPhysics(m_PreviousPhysics);
            PhysicsWorldTest::TearDown();
        }
        static RigidbodyState StateOf(Rigidbody& body)
        {
            RigidbodyState state;
            GetIPhysics()->GetRigidbodyState(body, state);
            return state;
        }
        // The leading :: reaches the free helper. Without it the name would find this member,
        // which takes no argument.
        std::vector<int> SentStateIDs() const { return ::SentStateIDs(m_Peer); }
        // A message as the receiving side's dispatch leaves it: read up to the state.
        static void ReadHeader(NetKit::BitStream& stream, uint8_t& id)
        {
            // The && chain reads the fields in wire order and stops at the first that fails. The
            // ID comes back through a reference because ASSERT_TRUE needs a function that returns
            // void.
            uint8_t marker = 0;
            uint64_t time = 0;
            NetworkViewID viewID;
            ASSERT_TRUE(stream.Read(marker) && stream.Read(time) && stream.Read(id) && NetworkViewID::Read(stream, viewID));
        }

        IPhysics* m_PreviousPhysics = nullptr;
        ScopedNetworkManager* m_Network = nullptr;
        FakePeer m_Peer;
        Rigidbody* m_Body = nullptr;
        Rigidbody* m_Received = nullptr;
        NetworkView m_View{ kMemBaseObject };
        NetworkView m_ReceivingView{ kMemBaseObject };
    };
}

TEST_F(NetworkRigidbodyTest, AnUnreliableViewSendsTheWholeBodyStateEveryTickAndTheReceivingBodyTakesIt)
{
    NetworkManager& manager = m_Network->Get();
    ASSERT_TRUE(manager.InitializeServer(8, 0));
    m_View.SetViewID(NetworkViewID::Scene(1, 0));
    m_Body->SetVelocity(Vector3f(0.0f, 4.0f, 0.0f));
    // The join's frame serves the initial state.
    m_Peer.Queue({ 131, 0, 0, 0, 1 }, LoopbackAddress(6001));
    manager.NetworkFrameUpdate(1.0);
    // The initial state goes out as 128, and the regular ticks below as 127. Clearing the list
    // keeps the two apart.
    EXPECT_EQ(SentStateIDs(), std::vector<int>{ 128 });
    m_Peer.m_Sent.clear();
    // Three ticks of the 15 Hz send rate, the body standing still between them: plain packs
    // always count as a change.
    for (double now : { 2.0, 2.1, 2.2 })
        manager.NetworkFrameUpdate(now);
    // The frames are 0.1 s apart, longer than the send interval of 1/15 s (about 0.067 s), so each
    // of the three sends one state.
    ASSERT_EQ(SentStateIDs(), (std::vector<int>{ 127, 127, 127 }));

    // Refers into m_Sent, so the list must not change until the state has been unpacked.
    const std::vector<uint8_t>& last = m_Peer.m_Sent.back().data;
    NetKit::BitStream stream(last.data(), last.size());
    uint8_t id = 0;
    // Leaves the stream at the first byte of the state, where Unpack expects it. The ID has been
    // consumed by then and is passed separately.
    ReadHeader(stream, id);
    NetworkMessageInfoRecord info;
    m_ReceivingView.Unpack(stream, info, id);
    const RigidbodyState sent = StateOf(*m_Body);
    const RigidbodyState received = StateOf(*m_Received);
    // Most values are compared with the sending body. The fixed 3.0 and 4.0 are those the test
    // set, so two bodies left in the same default state would not pass.
    EXPECT_NEAR(received.position.x, sent.position.x, 1e-5f);
    EXPECT_NEAR(received.position.z, 3.0f, 1e-5f);
    EXPECT_NEAR(received.velocity.y, 4.0f, 1e-5f);
    EXPECT_NEAR(received.rotation.w, sent.rotation.w, 1e-5f);
    EXPECT_NEAR(received.angularVelocity.x, sent.angularVelocity.x, 1e-5f);
}

// Builds the state by hand, with no message header, and gives it straight to the receiving view.
TEST_F(NetworkRigidbodyTest, AStateWithANaNPositionIsDroppedAndTheBodyKeepsItsState)
{
    const RigidbodyState before = StateOf(*m_Received);
    NetKit::BitStream stream;
    // With false the packer writes. The calls below must keep the order position, rotation,
    // velocity, angular velocity, because the stream carries no field names.
    StatePacker packer(stream, false);
    Vector3f position{ std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f };
    Quaternionf rotation{ 0.0f, 0.0f, 0.0f, 1.0f };
    // A valid velocity behind the bad position. It must not reach the body either, which shows
    // that the state is dropped as a whole.
    Vector3f velocity{ 0.0f, 9.0f, 0.0f };
    Vector3f angular{ 0.0f, 0.0f, 0.0f };
    packer.PackVector3(position);
    packer.PackQuaternion(rotation);
    packer.PackVector3(velocity);
    packer.PackVector3(angular);
    LogCapture log;
    NetworkMessageInfoRecord info;
    m_ReceivingView.Unpack(stream, info, 127);
    EXPECT_TRUE(log.Contains("is short or holds a value that is not a finite number"));
    const RigidbodyState after = StateOf(*m_Received);
    // Exact comparison is right for a body that was not touched. It would also catch a NaN that
    // got through, since NaN is equal to nothing.
    EXPECT_EQ(after.position.x, before.position.x);
    EXPECT_EQ(after.velocity.y, before.velocity.y);
}
