// Fuzz target: packets into the network manager's packet loop. Byte 0: bit 0 makes the manager a
// server, else a client; bit 1 (client) has it wait for the server's init reply first. Then
// packets, each a length byte, a sender byte (0: the server's address, else another port) and the
// packet's bytes; one frame runs after each. The stand-in peer runs the manager's internal RPCs.
// The manager holds two views over one transform and a prefab with two views for instantiations.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NetKitWire.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/LegacyNetwork/NetworkView.h"
#include "Runtime/LegacyNetwork/NetworkViewID.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"
#include "tests/Runtime/LegacyNetwork/NetworkTestSupport.h"

namespace
{
    constexpr uint16_t kServerPort = 7000;

    NetKit::SystemAddress SenderAddress(uint8_t sender)
    {
        return LoopbackAddress(uint16_t(kServerPort + sender));
    }

    std::vector<uint8_t> ServerInit(uint32_t batchSize, uint32_t count)
    {
        NetKit::BitStream reply;
        reply.Write(uint8_t(129));
        for (uint32_t word : { 1u, 0u, 2u, batchSize, count })
            reply.Write(word);
        for (uint32_t i = 0; i < count && i < 4; ++i)
            reply.Write(i);
        return std::vector<uint8_t>(reply.GetData(), reply.GetData() + reply.GetNumberOfBytesUsed());
    }

    void WriteNetworkMessageSeeds(FuzzSeedWriter& writer)
    {
        const uint8_t batchIndex[] = { 0, 0, 0, 9 };
        std::vector<uint8_t> server{ 1 };
        AddFuzzedPacket(server, 1, { 17 });
        AddFuzzedPacket(server, 1, { 131, 0, 0, 0, 1 });
        AddFuzzedPacket(server, 1, { 131, 0, 0, 0, 1 });
        AddFuzzedPacket(server, 2, { 19 });
        AddFuzzedPacket(server, 1, { 20 });
        AddFuzzedPacket(server, 3, { 27, 0, 0, 0, 0, 0, 0, 0, 5, 128 });
        AddFuzzedPacket(server, 1, NetKit::EncodeRPC("__RPCRequestViewIDBatch", nullptr, 0, 0, 0xFFFF));
        AddFuzzedPacket(server, 1, { 130, 0xFF, 0xFF, 0xFF, 0xFF, 0x4B, 0x01, 0xFF, 0xFF, 0xFF, 0xFF });
        const uint8_t view[] = { 0x40, 0x0A };
        AddFuzzedPacket(server, 1, NetKit::EncodeRPC("__RPCNetworkDestroy", view, 16, 0, 0xFFFF));
        // Group 0, a GUID, the whole object, position, rotation, one view ID.
        NetKit::BitStream instantiate;
        for (uint32_t word : { 0u, 1u, 2u, 3u, 4u })
            instantiate.Write(word);
        instantiate.Write(uint8_t(255));
        for (float value : { 0.0f, 1.0f, 2.0f, 0.0f, 0.0f, 0.0f, 1.0f })
            instantiate.Write(value);
        instantiate.Write(uint32_t(1));
        NetworkViewID::Write(NetworkViewID::Allocated(3), instantiate);
        AddFuzzedPacket(server, 1, NetKit::EncodeRPC("__RPCNetworkInstantiate", instantiate.GetData(), uint32_t(instantiate.GetNumberOfBitsUsed()), 0, 0xFFFF));
        AddFuzzedPacket(server, 1, { 130, 0, 0, 0, 2, 0x00, 0x00, 0, 0, 0, 4 });
        writer.Add("server", server);
        // A client sending what only a server or the proxy sends, and instantiations without view
        // IDs beyond the rate.
        std::vector<uint8_t> hostile{ 1 };
        AddFuzzedPacket(hostile, 1, { 131, 0, 0, 0, 1 });
        AddFuzzedPacket(hostile, 1, ServerInit(50, 2));
        AddFuzzedPacket(hostile, 1, NetKit::EncodeRPC("__RPCReceiveViewIDBatch", batchIndex, 32, 0, 0xFFFF));
        for (uint8_t id : { 132, 133, 134, 135, 136 })
            AddFuzzedPacket(hostile, 1, { id, 127, 0, 0, 1, 0x1F, 0x40, 131, 0, 0, 0, 1 });
        NetKit::BitStream bare;
        for (uint32_t word : { 0u, 1u, 2u, 3u, 4u })
            bare.Write(word);
        bare.Write(uint8_t(255));
        for (float value : { 0.0f, 1.0f, 2.0f, 0.0f, 0.0f, 0.0f, 1.0f })
            bare.Write(value);
        bare.Write(uint32_t(0));
        for (int i = 0; i < 12; ++i)
            AddFuzzedPacket(hostile, 1, NetKit::EncodeRPC("__RPCNetworkInstantiate", bare.GetData(), uint32_t(bare.GetNumberOfBitsUsed()), 0, 0xFFFF));
        AddFuzzedPacket(hostile, 1, { 20 });
        AddFuzzedPacket(hostile, 1, { 131, 0, 0, 0, 1 });
        writer.Add("hostile-client", hostile);
        std::vector<uint8_t> client{ 2 };
        AddFuzzedPacket(client, 0, ServerInit(50, 2));
        AddFuzzedPacket(client, 0, ServerInit(0, 2));
        AddFuzzedPacket(client, 1, ServerInit(50, 3));
        AddFuzzedPacket(client, 0, { 11, 0, 3, 'a', 'b', 'c' });
        const uint8_t batch[] = { 0, 0, 0, 7 };
        AddFuzzedPacket(client, 0, NetKit::EncodeRPC("__RPCReceiveViewIDBatch", batch, 32, 0, 0xFFFF));
        AddFuzzedPacket(client, 0, { 27, 0, 0, 0, 0, 0, 0, 0, 0, 128, 0x00, 0x04, 0x80, 0x3F, 0x80, 0, 0 });
        AddFuzzedPacket(client, 0, { 27, 0, 0, 0, 0, 0, 0, 0, 0, 127, 0x00, 0x04, 0x00 });
        AddFuzzedPacket(client, 0, { 19 });
        writer.Add("client", client);
        std::vector<uint8_t> failures{ 0 };
        for (uint8_t id : { 15, 16, 18, 21, 22, 23, 26, 1, 14 })
            AddFuzzedPacket(failures, 0, { id });
        writer.Add("failures", failures);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzingCore();
    EnsureNetworkTestEnvironment();
    WriteFuzzSeedsIfAsked(argc, argv, WriteNetworkMessageSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FakePeer peer;
    {
        ScopedNetworkManager manager;
        manager->UsePeer(&peer);
        // Two views over one transform, for the state messages: reliable with a scene ID, and
        // unreliable with an allocated one.
        GameObject& observed = MakeGameObject("Observed");
        NetworkView reliable(kMemBaseObject);
        NetworkView unreliable(kMemBaseObject);
        unreliable.SetStateSynchronization(kNetworkSyncUnreliable);
        for (NetworkView* view : { &reliable, &unreliable })
        {
            view->SetObserved(&TransformOf(observed));
            manager->AddNetworkView(*view);
        }
        if ((data[0] & 1) != 0)
        {
            manager->InitializeServer(4, kServerPort);
            // Buffered calls for the remove commands to find.
            manager->AddToRPCBuffer("Fuzzed", 1, NetworkViewID::Allocated(300), 2, data, 8);
            manager->AddToRPCBuffer("Fuzzed", -1, NetworkViewID::Unassigned(), 40, nullptr, 0);
        }
        else
        {
            manager->ConnectToServer("127.0.0.1", kServerPort, "");
            if ((data[0] & 2) != 0)
            {
                peer.Queue({ 14 }, LoopbackAddress(kServerPort));
                manager->NetworkFrameUpdate(0.0);
            }
        }
        // A prefab of the asset GUID 1 2 3 4 with a view on its root and one on its child.
        GameObject& prefab = MakeGameObject("Prefab");
        GameObject& child = MakeGameObject("Child", &prefab);
        AddComponent(prefab, NetworkView::kClassID, nullptr, nullptr);
        AddComponent(child, NetworkView::kClassID, nullptr, nullptr);
        NetworkGUID guid;
        for (uint32_t i = 0; i < 4; ++i)
            guid.data[i] = i + 1;
        manager->GetAssetToPrefab()[guid] = PPtr<GameObject>(&prefab);
        reliable.SetViewID(NetworkViewID::Scene(1, 0));
        unreliable.SetViewID(NetworkViewID::Allocated(10));
        FeedFuzzedPackets(manager.Get(), peer, data + 1, size - 1, &SenderAddress);
        manager->RemoveNetworkView(reliable);
        manager->RemoveNetworkView(unreliable);
        // The clones of network instantiations are the roots of the other views left.
        std::vector<GameObject*> clones;
        for (NetworkView* view : manager->GetAllNetworkViews())
        {
            Transform* transform = static_cast<Transform*>(view->GetGameObject().GetTransformPtr());
            while (transform->GetParent() != nullptr)
                transform = transform->GetParent();
            GameObject* root = &transform->GetGameObject();
            if (root != &prefab && std::find(clones.begin(), clones.end(), root) == clones.end())
                clones.push_back(root);
        }
        for (GameObject* clone : clones)
            DestroyGameObjectForTests(clone);
        DestroyGameObjectForTests(&prefab);
        DestroyGameObjectForTests(&observed);
    }
    return 0;
}
