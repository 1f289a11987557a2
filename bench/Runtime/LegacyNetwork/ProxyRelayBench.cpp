// One transform state update from a client taken by a server: relayed by the proxy as a 135, beside
// the same update arriving directly as a 127. Both go through the packet loop of the same manager
// over a stand-in peer, so the difference is the relay header's reading and checks.
#include <benchmark/benchmark.h>

#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/RelayMessages.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"
#include "Runtime/LegacyNetwork/NetworkView.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/LegacyNetwork/NetworkTestSupport.h"

namespace
{
    const NetKit::SystemAddress kProxy = LoopbackAddress(10746);
    const NetKit::SystemAddress kClient = LoopbackAddress(6100);

    void RunStateUpdates(benchmark::State& state, bool relayed)
    {
        FakePeer peer;
        ScopedNetworkManager manager;
        manager->UsePeer(&peer);
        manager->SetUseProxy(relayed);
        manager->SetProxyAddress(kProxy);
        manager->InitializeServer(4, 7000);
        std::vector<uint8_t> init{ 131, 0, 0, 0, 1 };
        if (relayed)
        {
            NetKit::BitStream wrapped;
            const uint8_t message[] = { 131, 0, 0, 0, 1, 0, 0, 0, 1 };
            NetKit::WriteRelayed(NetKit::kIDProxyFromClient, kClient, message, sizeof(message), wrapped);
            init.assign(wrapped.GetData(), wrapped.GetData() + wrapped.GetNumberOfBytesUsed());
        }
        peer.Queue(init, relayed ? kProxy : kClient);
        manager->NetworkFrameUpdate(0.0);

        GameObject& observed = MakeGameObject("Observed");
        NetworkView view(kMemBaseObject);
        view.SetStateSynchronization(kNetworkSyncUnreliable);
        view.SetObserved(&TransformOf(observed));
        manager->AddNetworkView(view);
        view.SetViewID(NetworkViewID::Allocated(10));
        view.SetOwnerAddress(kClient);
        TransformOf(observed).SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
        NetKit::BitStream update;
        view.Pack(update, nullptr, nullptr, 0, 127);
        std::vector<uint8_t> packet(update.GetData(), update.GetData() + update.GetNumberOfBytesUsed());
        // Moved away: only a taken update brings it back.
        TransformOf(observed).SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
        if (relayed)
        {
            NetKit::BitStream wrapped;
            NetKit::WriteRelayed(NetKit::kIDProxyFromClient, kClient, packet.data(), packet.size(), wrapped);
            packet.assign(wrapped.GetData(), wrapped.GetData() + wrapped.GetNumberOfBytesUsed());
        }
        // The pass that sends state runs once at time 0 and then waits for a later time.
        manager->NetworkFrameUpdate(0.0);
        peer.m_Sent.clear();
        for (auto _ : state)
        {
            peer.Queue(packet, relayed ? kProxy : kClient);
            manager->NetworkFrameUpdate(0.0);
        }
        benchmark::DoNotOptimize(TransformOf(observed).GetLocalPosition());
        if (TransformOf(observed).GetLocalPosition().x != 1.0f)
            state.SkipWithError("the update was not taken");
        manager->RemoveNetworkView(view);
        DestroyGameObjectForTests(&observed);
    }

    void BM_ProxyRelay_Orvix(benchmark::State& state)
    {
        RunStateUpdates(state, true);
    }
    BENCHMARK(BM_ProxyRelay_Orvix);

    void BM_ProxyRelay_Direct(benchmark::State& state)
    {
        RunStateUpdates(state, false);
    }
    BENCHMARK(BM_ProxyRelay_Direct);
}
