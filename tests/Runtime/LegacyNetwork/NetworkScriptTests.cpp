// The script side of the networking over the fixture scripts: remote calls decoded by the
// method's parameter types, script state through "OnSerializeNetworkView", and
// "OnNetworkInstantiate" on the scripts of a network-instantiated object.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NetKitWire.h"
#include "Platform/NetKit/StringCompressor.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/LegacyNetwork/InvokeRPCMethod.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"
#include "Runtime/LegacyNetwork/NetworkView.h"
#include "Runtime/LegacyNetwork/StatePacker.h"
#include "Runtime/Tarmic/Coroutine.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/LegacyNetwork/NetworkScriptFixtures.h"
#include "tests/Runtime/LegacyNetwork/NetworkTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using NetworkFixtures::Trace;
    // A writer fills an empty stream with one call's parameters. Test tables hold writers as data,
    // so a row can pack good or broken bits alike.
    typedef std::function<void(NetKit::BitStream&)> Writer;

    void WriteString(NetKit::BitStream& stream, const char* text)
    {
        NetKit::StringCompressor::Instance().EncodeString(text, 0, stream);
    }

    // No count goes in front of the values, which is what a vector or quaternion parameter needs.
    // WriteArray is the form that starts with a count.
    void WriteFloats(NetKit::BitStream& stream, std::initializer_list<float> values)
    {
        for (float value : values)
            stream.Write(value);
    }

    // Array elements travel as the bytes of their memory form; an element may take several values.
    template<class T>
    void WriteArray(NetKit::BitStream& stream, const std::vector<T>& values, size_t valuesPerElement = 1)
    {
        // The count is in elements, not in values: six floats at three per element write the count
        // 2 and then 24 bytes. An empty vector writes the count 0 and nothing else.
        stream.Write(int32_t(values.size() / valuesPerElement));
        if (!values.empty())
            stream.WriteBytes(reinterpret_cast<const uint8_t*>(values.data()), values.size() * sizeof(T));
    }

    // GoogleTest builds a new fixture object for each test, so the manager, the peer and the
    // object list start fresh. The fixture scripts are shared by a whole suite, and the derived
    // suite below inherits both suite hooks.
    class NetworkScriptTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { NetworkFixtures::EnsureNetworkScripting(); }
        static void TearDownTestSuite() { NetworkFixtures::DestroyFixtureScripts(); }
        void SetUp() override
        {
            m_Manager->UsePeer(&m_Peer);
            Trace().clear();
        }
        void TearDown() override
        {
            // This runs while m_Manager and m_Peer still exist, because the fixture's members are
            // destroyed only after TearDown.
            for (GameObject* object : m_Objects)
                DestroyGameObjectForTests(object);
        }
        TarmicBehaviour& MakeScript(const char* name, TarmicClass* klass, GameObject* parent = nullptr)
        {
            GameObject& object = MakeGameObject(name, parent);
            // Only roots enter the list that TearDown destroys. A child is left to go with its
            // parent; listing it as well would have it destroyed twice.
            if (parent == nullptr)
                m_Objects.push_back(&object);
            NetworkFixtures::AddScript(object, klass);
            // The script just added is the last component, so the highest index finds it even when
            // the object holds other components.
            return static_cast<TarmicBehaviour&>(object.GetComponentAtIndex(object.GetComponentCount() - 1));
        }
        static ScriptingMethodRef Method(TarmicBehaviour& behaviour, const char* name)
        {
            return FindMethodInHierarchy(behaviour.GetScriptClass(), name, 0);
        }
        bool Call(TarmicBehaviour& behaviour, const char* name, const Writer& write, NetKit::Time timestamp = 0,
            NetworkViewID viewID = NetworkViewID::Unassigned())
        {
            NetKit::BitStream stream;
            write(stream);
            return InvokeRPCMethod(behaviour, Method(behaviour, name), stream, LoopbackAddress(6001), viewID, timestamp);
        }

        // Makes this peer a server with one client at port 6001, the prefab under the GUID 1 2 3 4,
        // and instantiates it with three view IDs from that client; answers the clone.
        GameObject* InstantiateFromClient(GameObject& prefab)
        {
            NetworkGUID guid;
            for (int i = 0; i < 4; ++i)
                guid.data[i] = uint32_t(i + 1);
            // The record sent below keeps its default GUID, so the prefab must be registered under
            // the same four words or the lookup finds nothing.
            m_Manager->GetAssetToPrefab()[guid] = PPtr<GameObject>(&prefab);
            EXPECT_TRUE(m_Manager->InitializeServer(8, 0));
            m_Peer.Queue({ 131, 0, 0, 0, 1 }, LoopbackAddress(6001));
            // The queued join is handled in this frame. It has to run before the instantiation, so
            // that port 6001 already has a player index when the scripts are told who sent it.
            m_Manager->NetworkFrameUpdate(1.0);
            // Only what the instantiation itself causes should be left in the trace that the tests
            // compare.
            Trace().clear();
            InstantiationRecord record;
            // Three IDs match the prefabs used here, which hold three views each: one on the root
            // and two on the child, or all three on the root. A prefab with another number of
            // views needs this list changed too.
            record.ids = { NetworkViewID::Allocated(0), NetworkViewID::Allocated(1), NetworkViewID::Allocated(2) };
            const std::vector<uint8_t> call = EncodeInstantiation(record);
            NetKit::RPCHeader header;
            std::string error;
            EXPECT_TRUE(NetKit::DecodeRPCHeader(call.data(), call.size(), header, error));
            // The call was encoded as a whole RPC packet, so the header is decoded first to find
            // where the parameters start and how many bits they take. The timestamp 2000 is in
            // milliseconds and shows up as 2 in the scripts' trace.
            Object* clone = m_Manager->ReceiveNetworkInstantiate(call.data() + header.parameterOffset, header.bitCount, LoopbackAddress(6001), 2000);
            // The clone joins the list, so TearDown destroys it along with the prefab. A null
            // clone is passed on for the test to assert on.
            if (clone != nullptr)
                m_Objects.push_back(static_cast<GameObject*>(clone));
            return static_cast<GameObject*>(clone);
        }

        ScopedNetworkManager m_Manager;
        FakePeer m_Peer;
        // Root objects to destroy in TearDown: those from MakeScript, the clones, and the prefabs
        // that tests add by hand.
        std::vector<GameObject*> m_Objects;
    };
}

TEST_F(NetworkScriptTest, EachParameterTypeGetsTheValuePackedForIt)
{
    struct Case
    {
        const char* method;
        Writer write;
        const char* expected;
    };
    // Each writer must lay out its bits just as the method's parameter types expect, since the
    // stream holds no type marks. A view ID is traced as level prefix, number and kind, so
    // Scene(9, 5) reads "5 9 1", and the kind is 0 for an allocated ID. In an array each ID takes
    // three 32-bit words in the same order.
    const std::vector<Case> cases = {
        { "TakeBool", [](NetKit::BitStream& s) { s.WriteBit(true); }, "bool true" },
        { "TakeInt", [](NetKit::BitStream& s) { s.Write(int32_t(-7)); }, "int -7" },
        { "TakeFloat", [](NetKit::BitStream& s) { s.Write(2.5f); }, "float 2.5" },
        { "TakeString", [](NetKit::BitStream& s) { WriteString(s, "hello"); }, "string hello" },
        // A string the decoder refuses arrives as null.
        { "TakeString", [](NetKit::BitStream& s) { s.Write(uint16_t(5000)); }, "string null" },
        { "TakePlayer", [](NetKit::BitStream& s) { s.Write(int32_t(3)); }, "player 3" },
        { "TakeViewID", [](NetKit::BitStream& s) { NetworkViewID::Write(NetworkViewID::Scene(9, 5), s); }, "viewID 5 9 1" },
        { "TakeVector3", [](NetKit::BitStream& s) { WriteFloats(s, { 1.0f, -2.0f, 3.5f }); }, "vector3 1 -2 3.5" },
        { "TakeQuaternion", [](NetKit::BitStream& s) { WriteFloats(s, { 0.0f, 0.5f, 0.0f, 1.0f }); }, "quaternion 0 0.5 0 1" },
        { "TakeBools", [](NetKit::BitStream& s) { WriteArray<uint8_t>(s, { 1, 0, 1 }); }, "bools 3: true false true" },
        { "TakeBytes", [](NetKit::BitStream& s) { WriteArray<uint8_t>(s, { 7, 255 }); }, "bytes 2: 7 255" },
        { "TakeInts", [](NetKit::BitStream& s) { WriteArray<int32_t>(s, { 1, -2, 3 }); }, "ints 3: 1 -2 3" },
        { "TakeInts", [](NetKit::BitStream& s) { WriteArray<int32_t>(s, {}); }, "ints 0:" },
        { "TakeFloats", [](NetKit::BitStream& s) { WriteArray<float>(s, { 0.25f }); }, "floats 1: 0.25" },
        { "TakePlayers", [](NetKit::BitStream& s) { WriteArray<int32_t>(s, { 4, 5 }); }, "players 2: 4 5" },
        { "TakeViewIDs", [](NetKit::BitStream& s) { WriteArray<uint32_t>(s, { 2, 30, 1 }, 3); }, "viewIDs 1: (2 30 1)" },
        { "TakeVector3s", [](NetKit::BitStream& s) { WriteArray<float>(s, { 1, 2, 3, 4, 5, 6 }, 3); }, "vector3s 2: (1 2 3) (4 5 6)" },
        { "TakeQuaternions", [](NetKit::BitStream& s) { WriteArray<float>(s, { 0, 0, 0, 1 }, 4); }, "quaternions 1: (0 0 0 1)" },
        { "TakeStrings",
            [](NetKit::BitStream& s) {
                // Strings have no fixed memory form, so WriteArray does not fit: the count is
                // followed by each string in its own encoding.
                s.Write(int32_t(3));
                for (const char* text : { "a", "bb", "ccc" })
                    WriteString(s, text);
            },
            "strings 3: a bb ccc" },
        { "TakeMixed",
            [](NetKit::BitStream& s) {
                s.Write(int32_t(12));
                // The eight floats serve three parameters in a row: 0.5 for the float, 1 2 3 for
                // the vector and 0 0 0 1 for the quaternion. Nothing separates them, so a wrong
                // size for one would shift all that follow.
                WriteFloats(s, { 0.5f, 1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f });
                WriteString(s, "puck");
            },
            "mixed 12 0.5 1 2 3 0 0 0 1 puck" },
    };
    TarmicBehaviour& receiver = MakeScript("Receiver", NetworkFixtures::RPCReceiver::Class());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        Trace().clear();
        LogCapture log;
        EXPECT_TRUE(Call(receiver, c.method, c.write));
        // The trace was cleared for this case, so equality also proves that the method ran exactly
        // once.
        EXPECT_EQ(Trace(), std::vector<std::string>{ c.expected });
        // Success has to be silent, and that includes the refused string, which still counts as a
        // completed call.
        EXPECT_TRUE(log.Messages().empty());
    }
}

TEST_F(NetworkScriptTest, TheMessageInfoCarriesSecondsTheSendersIndexAndTheViewID)
{
    TarmicBehaviour& receiver = MakeScript("Receiver", NetworkFixtures::RPCReceiver::Class());
    // The stream holds only the leading int. The message info is not packed; it is built from the
    // sender, view ID and timestamp given to the call.
    const Writer before = [](NetKit::BitStream& s) { s.Write(int32_t(8)); };
    // Nobody in the player list yet: the sender is -1.
    EXPECT_TRUE(Call(receiver, "TakeInfo", before, 1500, NetworkViewID::Allocated(7)));
    ASSERT_TRUE(m_Manager->InitializeServer(8, 0));
    // Port 6002 is queued first so that 6001 is not the first to join. The expected index is then
    // read from the manager instead of being assumed.
    for (uint16_t port : { 6002, 6001 })
        m_Peer.Queue({ 131, 0, 0, 0, 1 }, LoopbackAddress(port));
    m_Manager->NetworkFrameUpdate(1.0);
    const int32_t index = m_Manager->GetPlayerIndexOfAddress(LoopbackAddress(6001));
    // An index of -1 would make the known sender look the same as the unknown one above, and the
    // comparison would prove nothing.
    ASSERT_GE(index, 0);
    EXPECT_TRUE(Call(receiver, "TakeInfo", before, 250, NetworkViewID::Scene(3, 1)));
    // The entries read: the int, the time in seconds, the sender's index, then the view ID as
    // prefix, number and kind. The timestamps 1500 and 250 become 1.5 and 0.25, and Scene(3, 1)
    // becomes "1 3 1".
    EXPECT_EQ(Trace(), (std::vector<std::string>{ "info 8 1.5 -1 0 7 0", "info 8 0.25 " + std::to_string(index) + " 1 3 1" }));
}

TEST_F(NetworkScriptTest, MismatchedAndShortParametersAreRefusedWithoutACall)
{
    TarmicBehaviour& receiver = MakeScript("Receiver", NetworkFixtures::RPCReceiver::Class());
    struct Case
    {
        const char* method;
        Writer write;
    };
    // The order matters: the loop below makes an extra check from index 3 on, where the array
    // cases start. A new case that is not an array belongs before them.
    const std::vector<Case> cases = {
        // A type no call can carry.
        { "TakeDouble", [](NetKit::BitStream& s) { s.Write(1.0); } },
        // Too few bits for the value.
        { "TakeInt", [](NetKit::BitStream& s) { s.Write(uint8_t(1)); } },
        { "TakeVector3", [](NetKit::BitStream& s) { WriteFloats(s, { 1.0f, 2.0f }); } },
        // Counts that cannot fit in the rest of the stream, the first before any allocation.
        { "TakeInts", [](NetKit::BitStream& s) { s.Write(int32_t(0x7FFFFFFF)); } },
        { "TakeInts", [](NetKit::BitStream& s) { s.Write(int32_t(-1)); } },
        { "TakeInts", [](NetKit::BitStream& s) { for (int32_t v : { 3, 1, 2 }) s.Write(v); } },
        { "TakeStrings", [](NetKit::BitStream& s) { s.Write(int32_t(2)); WriteString(s, "a"); } },
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.method) + " case " + std::to_string(i));
        Trace().clear();
        LogCapture log;
        // Both totals are read before the call, so the checks below measure only what this one
        // case added.
        const size_t arenaBytes = RPCScratchArena::GetTotalReservedBytes();
        const size_t scriptBytes = Tarmic::TotalAllocatedBytes();
        NetKit::BitStream stream;
        c.write(stream);
        EXPECT_FALSE(InvokeRPCMethod(receiver, Method(receiver, c.method), stream, LoopbackAddress(6001), NetworkViewID::Unassigned(), 0));
        // The parameters are all decoded before the method is entered, so a bad one leaves no
        // half-made call behind.
        EXPECT_TRUE(Trace().empty());
        EXPECT_TRUE(log.Contains(std::string("Failed to invoke arriving RPC method because the parameters didn't match the function declaration. '") +
                                 c.method + "' of 'RPCReceiver'."));
        if (i >= 3)
        {
            EXPECT_EQ(RPCScratchArena::GetTotalReservedBytes(), arenaBytes) << "an array takes nothing from the arena";
        }
        // The count 0x7FFFFFFF would need more than eight billion bytes as an int array. The limit
        // of 1024 leaves room for small allocations on the way to the refusal.
        EXPECT_LT(Tarmic::TotalAllocatedBytes() - scriptBytes, 1024u) << "no script array was made for the claimed count";
    }
}

TEST_F(NetworkScriptTest, AScriptExceptionIsLoggedAndAReturnedEnumeratorRunsAsACoroutine)
{
    TarmicBehaviour& receiver = MakeScript("Receiver", NetworkFixtures::RPCReceiver::Class());
    const Writer five = [](NetKit::BitStream& s) { s.Write(int32_t(5)); };
    {
        LogCapture log;
        // The parameter decodes well here, so the false result comes from the exception. The "fail
        // 5" entry checked below shows that the script ran with its value before it threw.
        EXPECT_FALSE(Call(receiver, "Fail", five));
        EXPECT_TRUE(log.Contains("the remote call failed on purpose"));
    }
    EXPECT_EQ(Trace(), std::vector<std::string>{ "fail 5" });
    Trace().clear();
    // The enumerator's body runs only when it is stepped: its first line shows the coroutine's start.
    EXPECT_TRUE(Call(receiver, "Countdown", five));
    // No frame runs between the call and this check, so the invocation itself must have started
    // the enumerator.
    EXPECT_EQ(Trace(), std::vector<std::string>{ "countdown 5" });
}

namespace
{
    // A view observing a script behaviour, on a server.
    class NetworkScriptStateTest : public NetworkScriptTest
    {
    protected:
        // The base comes first, because it installs the peer and clears the trace. The script must
        // exist before the view can observe it.
        void SetUp() override
        {
            NetworkScriptTest::SetUp();
            m_Script = &MakeScript("Scored", NetworkFixtures::Serializer::Class());
            m_View.SetObserved(m_Script);
            m_Manager->AddNetworkView(m_View);
            m_View.SetViewID(NetworkViewID::Scene(4, 0));
        }
        void TearDown() override
        {
            // The view must leave the manager before the base destroys the script it observes.
            // m_View is also destroyed before the base's m_Manager, which must not keep a pointer
            // to it.
            m_Manager->RemoveNetworkView(m_View);
            NetworkScriptTest::TearDown();
        }
        // Reaches the script instance behind the behaviour, so a test can set and read its fields
        // directly.
        NetworkFixtures::Serializer& Fields() { return *static_cast<NetworkFixtures::Serializer*>(static_cast<TarmicObject*>(m_Script->GetInstance())); }

        TarmicBehaviour* m_Script = nullptr;
        NetworkView m_View{ kMemBaseObject };
    };
}

TEST_F(NetworkScriptStateTest, OnSerializeNetworkViewPacksAndUnpacksThroughTheBitStreamWithTheMessageInfo)
{
    Fields().m_Score = 42;
    Fields().m_Speed = 3.0f;
    NetKit::BitStream stream;
    std::vector<uint8_t> record;
    // The first pack against an empty record changes; the same values against it do not.
    EXPECT_TRUE(m_View.Pack(stream, &record, nullptr, 0, 128));
    // The second pack writes to a stream and record of its own, so the first message stays intact
    // for the receiving half of the test.
    NetKit::BitStream again;
    std::vector<uint8_t> next;
    Fields().m_Speed = 3.25f;
    // The speed moved from 3 to 3.25 while the score stayed at 42. The script's method still runs
    // to find this out, which is why the trace below holds two "writing" entries.
    EXPECT_FALSE(m_View.Pack(again, &next, record.data(), record.size(), 127)) << "a speed within its tolerance is no change";

    // The receiving side reads what the first pack wrote into its own fields.
    Fields().m_Score = 0;
    // With both fields at zero, the 42 and 3 checked below can only have come out of the stream.
    Fields().m_Speed = 0.0f;
    stream.ResetReadPointer();
    uint8_t marker = 0;
    uint64_t time = 0;
    uint8_t id = 0;
    NetworkViewID viewID;
    // The header has to be read in this order and with these widths, because the script's values
    // start right behind the view ID. The && chain stops at the first read that fails.
    ASSERT_TRUE(stream.Read(marker) && stream.Read(time) && stream.Read(id) && NetworkViewID::Read(stream, viewID));
    NetworkMessageInfoRecord info;
    info.timestamp = 2.5;
    info.sender = 3;
    info.SetViewID(viewID);
    m_View.Unpack(stream, info, id);
    EXPECT_EQ(Fields().m_Score, 42);
    EXPECT_EQ(Fields().m_Speed, 3.0f);
    EXPECT_TRUE(m_View.HasReceivedInitialState());
    // An entry shows the direction, score, speed, time, sender and view ID. When writing, there is
    // no received message, so the time and the sender are both -1. When reading, they are the 2.5
    // and 3 put into the info above.
    EXPECT_EQ(Trace(), (std::vector<std::string>{ "OnSerializeNetworkView writing 42 3 -1 -1 0 4 1", "OnSerializeNetworkView writing 42 3.25 -1 -1 0 4 1",
                           "OnSerializeNetworkView reading 42 3 2.5 3 0 4 1" }));
}

TEST_F(NetworkScriptStateTest, AnInactiveScriptPacksNothing)
{
    m_Script->GetGameObject().SetActive(false);
    NetKit::BitStream stream;
    std::vector<uint8_t> record;
    // An initial pack against an empty record would otherwise count as a change, as the test above
    // shows. Here the script is not even called.
    EXPECT_FALSE(m_View.Pack(stream, &record, nullptr, 0, 128));
    EXPECT_TRUE(Trace().empty());
    EXPECT_TRUE(record.empty());
}

TEST_F(NetworkScriptTest, OnNetworkInstantiateReachesTheClonesScriptsRootFirst)
{
    // Root: a view and a listener; child: a listener and two views.
    GameObject& prefab = MakeGameObject("Skater");
    // The prefab was made without MakeScript, so it is entered for TearDown by hand. Its child is
    // not entered.
    m_Objects.push_back(&prefab);
    AddComponent(prefab, NetworkView::kClassID, nullptr, nullptr);
    NetworkFixtures::AddScript(prefab, NetworkFixtures::InstantiateListener::Class());
    GameObject& child = MakeGameObject("Stick", &prefab);
    NetworkFixtures::AddScript(child, NetworkFixtures::InstantiateListener::Class());
    AddComponent(child, NetworkView::kClassID, nullptr, nullptr);
    AddComponent(child, NetworkView::kClassID, nullptr, nullptr);
    LogCapture log;
    ASSERT_NE(InstantiateFromClient(prefab), nullptr);
    const std::string sender = std::to_string(m_Manager->GetPlayerIndexOfAddress(LoopbackAddress(6001)));
    // Only the clone's root gets "(Clone)" added; the child keeps its name. The child has two
    // views but is told once, so the calls go by script and not by view.
    EXPECT_EQ(Trace(), (std::vector<std::string>{ "OnNetworkInstantiate Skater(Clone) 2 " + sender, "OnNetworkInstantiate Stick 2 " + sender }));
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(NetworkScriptTest, AScriptBehaviourWithoutItsScriptIsNamedAndTheOthersStillHearOfTheInstantiation)
{
    GameObject& prefab = MakeGameObject("Goalie");
    m_Objects.push_back(&prefab);
    for (int i = 0; i < 3; ++i)
        AddComponent(prefab, NetworkView::kClassID, nullptr, nullptr);
    // A behaviour with no script class, placed before the listener on purpose: if the walk over
    // the components stopped here, the listener would never be told.
    AddComponent(prefab, TarmicBehaviour::kClassID, nullptr, nullptr);
    NetworkFixtures::AddScript(prefab, NetworkFixtures::InstantiateListener::Class());
    LogCapture log;
    GameObject* clone = InstantiateFromClient(prefab);
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(log.Contains("Network instantiated object, Goalie(Clone), has a missing script component attached"));
    // The single entry shows that the walk went on past the empty behaviour. The sender is 1, the
    // index of the first player to join.
    EXPECT_EQ(Trace(), std::vector<std::string>{ "OnNetworkInstantiate Goalie(Clone) 2 1" });
}
