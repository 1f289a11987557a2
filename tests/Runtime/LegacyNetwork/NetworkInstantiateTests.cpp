// Network instantiation over a stand-in peer: the prefab found by its GUID, view IDs handed out
// depth first, the record's errors, and the checks on who may instantiate with which IDs.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NetKitWire.h"
#include "Runtime/Core/GameObject/AddComponent.h"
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
    using Record = InstantiationRecord;

    // Each test starts with a server on m_Manager that talks through m_Peer, two players joined
    // from ports 6001 and 6002, and a prefab with three views registered under a GUID. Instantiate
    // turns a record into a call, hands it to the manager as if one of those ports had sent it,
    // and keeps the clone in m_Clones so that TearDown can destroy it. Tests then look at the
    // clone, the log, the messages m_Peer recorded and the manager's RPC buffer.
    class NetworkInstantiateTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Manager->UsePeer(&m_Peer);
            // A prefab with a view on its root and two on its child.
            m_Prefab = &MakeGameObject("Prefab");
            GameObject& child = MakeGameObject("Child", m_Prefab);
            AddComponent(*m_Prefab, NetworkView::kClassID, nullptr, nullptr);
            AddComponent(child, NetworkView::kClassID, nullptr, nullptr);
            AddComponent(child, NetworkView::kClassID, nullptr, nullptr);
            NetworkGUID guid;
            // The words become 1, 2, 3, 4. Most tests never set a record's guid and still expect a
            // clone, so this has to stay equal to the GUID of a default Record.
            for (int i = 0; i < 4; ++i)
                guid.data[i] = uint32_t(i + 1);
            m_Manager->GetAssetToPrefab()[guid] = PPtr<GameObject>(m_Prefab);
            // A failed ASSERT in SetUp skips the test body, but TearDown still runs.
            ASSERT_TRUE(m_Manager->InitializeServer(8, 0));
            // Both joins are queued first and handled by the single frame below, 6001 before 6002,
            // so 6001 gets the lower view IDs.
            for (uint16_t port : { 6001, 6002 })
                m_Peer.Queue({ 131, 0, 0, 0, 1 }, LoopbackAddress(port));
            m_Manager->NetworkFrameUpdate(1.0);
            // The replies to the two joins are dropped here, so the tests can compare m_Sent with
            // exact counts of relayed calls.
            m_Peer.m_Sent.clear();
        }
        void TearDown() override
        {
            // A test that destroys a clone itself must also take it out of m_Clones, or it would
            // be destroyed a second time here.
            for (GameObject* object : m_Clones)
                DestroyGameObjectForTests(object);
            DestroyGameObjectForTests(m_Prefab);
        }
        // Sends the record through its wire form: it is encoded as a whole call, the header is
        // decoded to find where the parameters start and how many bits they have, and only those
        // are given to the manager. Calling the manager directly, without the packet loop, is what
        // makes the clone available as a return value. A refused record gives null and leaves
        // m_Clones alone.
        GameObject* Instantiate(const Record& record, uint16_t fromPort = 6001)
        {
            const std::vector<uint8_t> call = EncodeInstantiation(record);
            NetKit::RPCHeader header;
            std::string error;
            // This can't be an ASSERT, because those need a function returning void.
            EXPECT_TRUE(NetKit::DecodeRPCHeader(call.data(), call.size(), header, error));
            Object* clone = m_Manager->ReceiveNetworkInstantiate(call.data() + header.parameterOffset, header.bitCount, LoopbackAddress(fromPort), 0);
            if (clone == nullptr)
                return nullptr;
            m_Clones.push_back(static_cast<GameObject*>(clone));
            return static_cast<GameObject*>(clone);
        }
        // Lists the view IDs of the root and then of its first child, each in component order,
        // which is the depth-first order for this prefab. The root must have a child, and deeper
        // or further children are not visited.
        static std::vector<NetworkViewID> ViewIDsOf(GameObject& root)
        {
            std::vector<NetworkViewID> ids;
            std::vector<GameObject*> order = { &root, &TransformOf(root).GetChild(0).GetGameObject() };
            for (GameObject* object : order)
                for (size_t i = 0; i < object->GetComponentCount(); ++i)
                    if (object->GetComponentAtIndex(i).IsDerivedFromClassID(NetworkView::kClassID))
                        ids.push_back(static_cast<NetworkView&>(object->GetComponentAtIndex(i)).GetViewID());
            return ids;
        }

        ScopedNetworkManager m_Manager;
        FakePeer m_Peer;
        GameObject* m_Prefab = nullptr;
        std::vector<GameObject*> m_Clones;
    };
}

TEST_F(NetworkInstantiateTest, TheCloneTakesTheViewIDsDepthFirstAndTheCallIsRelayedAndBuffered)
{
    Record record;
    record.ids = { NetworkViewID::Allocated(0), NetworkViewID::Allocated(1), NetworkViewID::Allocated(2) };
    LogCapture log;
    GameObject* clone = Instantiate(record);
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(ViewIDsOf(*clone), record.ids);
    EXPECT_EQ(TransformOf(*clone).GetPosition().y, 2.0f);
    // With two players and the sender left out, one message is the whole relay.
    ASSERT_EQ(m_Peer.m_Sent.size(), 1u);
    EXPECT_EQ(m_Peer.m_Sent[0].address, LoopbackAddress(6002));
    ASSERT_EQ(m_Manager->GetRPCBuffer().size(), 1u);
    EXPECT_EQ(m_Manager->GetRPCBuffer()[0].name, "__RPCNetworkInstantiate");
}

TEST_F(NetworkInstantiateTest, TheClonesViewsKeepTheirModeAndObserveTheClonesOwnComponents)
{
    // Index 0 is taken before SetUp adds anything, so the root's view sits at index 1, in the
    // prefab and in the clone alike.
    NetworkView& rootView = static_cast<NetworkView&>(m_Prefab->GetComponentAtIndex(1));
    rootView.SetStateSynchronization(kNetworkSyncUnreliable);
    // The view observes a component of its own prefab, so a plain copy of the reference would
    // leave the clone observing the prefab's transform.
    rootView.SetObserved(&TransformOf(*m_Prefab));
    Record record;
    record.ids = { NetworkViewID::Allocated(0), NetworkViewID::Allocated(1), NetworkViewID::Allocated(2) };
    GameObject* clone = Instantiate(record);
    ASSERT_NE(clone, nullptr);
    NetworkView& cloneView = static_cast<NetworkView&>(clone->GetComponentAtIndex(1));
    EXPECT_EQ(cloneView.GetStateSynchronization(), kNetworkSyncUnreliable);
    EXPECT_EQ(cloneView.GetObservedInstanceID(), TransformOf(*clone).GetInstanceID());
    EXPECT_EQ(cloneView.GetViewID(), NetworkViewID::Allocated(0));
    // The prefab's view stays as it was.
    EXPECT_EQ(rootView.GetObservedInstanceID(), TransformOf(*m_Prefab).GetInstanceID());
    // The IDs of the record go to the clone alone.
    EXPECT_EQ(rootView.GetViewID(), NetworkViewID::Unassigned());
}

// A record with too few IDs still makes a clone, while each record in the table must give null and
// its own log text.
TEST_F(NetworkInstantiateTest, TheRecordsErrorsAndTheRefusals)
{
    // Two IDs for three views: the first two get theirs and the mismatch is logged.
    {
        Record twoIDs;
        twoIDs.ids = { NetworkViewID::Allocated(0), NetworkViewID::Allocated(1) };
        LogCapture log;
        GameObject* clone = Instantiate(twoIDs);
        ASSERT_NE(clone, nullptr);
        EXPECT_TRUE(log.Contains("Network.Instantiate received non-matching number of view id's as contained in prefab"));
        EXPECT_EQ(ViewIDsOf(*clone), (std::vector<NetworkViewID>{ NetworkViewID::Allocated(0), NetworkViewID::Allocated(1), NetworkViewID::Unassigned() }));
    }
    Record missing;
    // One changed word is enough to miss the map entry 1, 2, 3, 4 made in SetUp.
    missing.guid[3] = 99;
    Record outOfBounds;
    // The prefab's root has components 0 and 1, so 2 is the first index past the end.
    outOfBounds.component = 2;
    Record others;
    // The call comes from 6001, whose two batches hold the lowest IDs; 150 lies in those of the
    // second player.
    others.ids = { NetworkViewID::Allocated(150) };
    Record huge;
    // This claims 1,073,741,824 view IDs while the ID list is empty, so the count has to be
    // compared with the bits that are left before it sizes or drives anything.
    huge.count = 1 << 30;
    Record notFinite;
    notFinite.position.x = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        Record record;
        const char* logged;
    };
    const Case cases[] = {
        { "missing GUID", missing, "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project" },
        { "component index equal to the count", outOfBounds, "Network.Instantiate component index is out of bounds." },
        { "another player's view ID", others, "it does not own the view ID AllocatedID: 150" },
        { "a count beyond the message", huge, "view IDs do not fit in the message" },
        { "an infinite position", notFinite, "is not a finite number" },
    };
    for (const Case& c : cases)
    {
        // A capture per case keeps one case's message from satisfying the next.
        LogCapture log;
        EXPECT_EQ(Instantiate(c.record), nullptr) << c.what;
        EXPECT_TRUE(log.Contains(c.logged)) << c.what;
    }
}

TEST_F(NetworkInstantiateTest, APlayersInstantiationsAreBoundedPerSecondAndAlive)
{
    // Instantiations naming no view IDs: each makes a clone, is relayed and buffered, until a limit.
    NetworkLimits limits = m_Manager->GetLimits();
    // Only one of the two limits is low at a time, so each refusal can be put down to that one.
    limits.instantiationsPerSecond = 4;
    limits.instantiationsAlivePerPlayer = 1000;
    m_Manager->SetLimits(limits);
    // An empty ID list lets the same record be sent again and again without two clones claiming
    // one view ID.
    Record noIDs;
    int made = 0;
    {
        LogCapture log;
        for (int i = 0; i < 30; ++i)
            made += Instantiate(noIDs) != nullptr;
        EXPECT_EQ(made, 4);
        // The other 26 calls are refused, yet they share a single log line.
        EXPECT_EQ(log.Count("the most a player may"), 1) << "one line for the flood";
    }
    EXPECT_EQ(m_Peer.m_Sent.size(), 4u) << "only what was made is relayed";
    EXPECT_EQ(m_Manager->GetRPCBuffer().size(), 4u);

    // The objects alive count, and one destroyed makes room for one more.
    limits.instantiationsPerSecond = 1000;
    // Four clones are alive from the first part, so a limit of 6 leaves room for two of the ten
    // calls below.
    limits.instantiationsAlivePerPlayer = 6;
    m_Manager->SetLimits(limits);
    made = 0;
    for (int i = 0; i < 10; ++i)
        made += Instantiate(noIDs) != nullptr;
    EXPECT_EQ(made, 2);
    EXPECT_EQ(Instantiate(noIDs, 6002) != nullptr, true) << "another player has its own count";
    // The front clone is the first one made for 6001. Destroying the one made for 6002 would free
    // nothing for the player tested next.
    DestroyGameObjectForTests(m_Clones.front());
    m_Clones.erase(m_Clones.begin());
    // Five alive plus this one is 6 again, so the next call is refused.
    EXPECT_NE(Instantiate(noIDs), nullptr);
    EXPECT_EQ(Instantiate(noIDs), nullptr);
}
