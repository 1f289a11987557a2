// Test peer programs on loopback, each bounded by its frames and by a kill deadline: the server and
// client messages of a connection, the client's view of a server that quits or is killed, state and
// instantiation, and a server and a client that meet through the relay proxy.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/NetKit/NetKitPeer.h"
#include "tests/Runtime/LegacyNetwork/NetPeerBundle.h"
#include "tests/Runtime/LegacyNetwork/PeerProcess.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Support/NetServices/RelayService.h"
#include "tests/Support/TempFolder.h"

using NetPeerTesting::FreePort;
using NetPeerTesting::PeerProcess;

TEST(NetPeerPrograms, ServerAndClientHearEachOtherComeAndGo)
{
    TempFolder folder;
    // Three pairs at once: the client quits first; the server quits first; the server is killed.
    const uint16_t ports[3] = { FreePort(), FreePort(), FreePort() };
    // The index ties a pair together: `serve` and `join` with the same `i` share ports[i], while
    // each process gets a folder of its own.
    auto serve = [&](int i, int frames) {
        return std::make_unique<PeerProcess>(folder.Path() + "/server" + std::to_string(i), std::vector<std::string>{ "-frames", std::to_string(frames), "-netServer", std::to_string(ports[i]) });
    };
    auto join = [&](int i, int frames) {
        return std::make_unique<PeerProcess>(folder.Path() + "/client" + std::to_string(i),
            std::vector<std::string>{ "-frames", std::to_string(frames), "-netConnect", "127.0.0.1:" + std::to_string(ports[i]) });
    };
    // The frame counts decide who leaves first: server 0 runs 400 frames against its client's 60,
    // server 1 runs 150 against 900, and server 2 gets 2000 so that it is still running when it is
    // killed.
    auto server0 = serve(0, 400);
    auto server1 = serve(1, 150);
    auto server2 = serve(2, 2000);
    // No client starts before its server has reported success, so a failed connection can't come
    // from a server that was still loading.
    for (auto* server : { server0.get(), server1.get(), server2.get() })
        ASSERT_TRUE(server->WaitForOutput("OnServerInitialized 0", 30)) << server->Output();
    auto client0 = join(0, 60);
    auto client1 = join(1, 900);
    auto client2 = join(2, 900);

    // The client quits first.
    EXPECT_EQ(client0->Wait(40), 0) << client0->Output();
    EXPECT_TRUE(client0->HasLine("OnConnectedToServer")) << client0->Output();
    // The disconnect is waited for because the server may handle it after the client has exited.
    // The connect message must precede it, so the next check can look at the output without
    // waiting.
    EXPECT_TRUE(server0->WaitForOutput("OnPlayerDisconnected 1", 20)) << server0->Output();
    EXPECT_TRUE(server0->HasLine("OnPlayerConnected 1")) << server0->Output();

    // The server quits first: a notice.
    EXPECT_EQ(server1->Wait(40), 0) << server1->Output();
    // 19 is the value for a server that says goodbye, against 20 below for one that falls silent.
    // The client has frames left when the message is due, hence the kill afterwards.
    EXPECT_TRUE(client1->WaitForOutput("OnDisconnectedFromServer 19", 20)) << client1->Output();
    EXPECT_TRUE(client1->HasLine("OnConnectedToServer")) << client1->Output();
    client1->Kill();

    // The server is killed: the kit's time-out.
    ASSERT_TRUE(server2->WaitForOutput("OnPlayerConnected 1", 30)) << server2->Output();
    // Both ends must have reported the connection before the kill. Otherwise the client could be
    // failing to connect instead of losing a connection it had.
    ASSERT_TRUE(client2->WaitForOutput("OnConnectedToServer", 30)) << client2->Output();
    server2->Kill();
    const auto killed = std::chrono::steady_clock::now();
    EXPECT_TRUE(client2->WaitForOutput("OnDisconnectedFromServer 20", 25)) << client2->Output();
    // The lower bound tells a time-out from a notice: a client that heard of the end at once would
    // print well before eight seconds had passed.
    EXPECT_GE(std::chrono::steady_clock::now() - killed, std::chrono::seconds(8));
    client2->Kill();
    // Server 0 still has to play out the rest of its 400 frames. Once it has exited, the output
    // searched below is complete for both processes of the pair.
    EXPECT_EQ(server0->Wait(40), 0);
    for (auto* process : { server0.get(), client0.get() })
        EXPECT_EQ(process->Output().find("Filename:"), std::string::npos) << process->Output();
}

TEST(NetPeerPrograms, HostsOutsideLoopbackAndBadOptionsAreRefused)
{
    TempFolder folder;
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             { "-netConnect", "10.0.0.1:4000" }, { "-netConnect", "localhost:4000" }, { "-netConnect", "127.0.0.1:99999" }, { "-netServer" } })
    {
        PeerProcess process(folder.Path() + "/refused", arguments);
        EXPECT_EQ(process.Wait(20), 2) << arguments[0] << " " << (arguments.size() > 1 ? arguments[1] : "");
    }
}

TEST(NetPeerPrograms, StateUpdatesAndABufferedInstantiationReachTheClients)
{
    TempFolder folder;
    const std::string bundle = folder.Path() + "/bundle";
    // The bundle is written once and read by every peer. The views take their scene IDs in level
    // order, so the same level gives the same IDs on each side.
    ASSERT_TRUE(WriteNetPeerSyncBundle(bundle));
    const uint16_t port = FreePort();
    auto peer = [&](const char* name, std::vector<std::string> arguments) {
        // The frame limit is far beyond what the scenario needs, so the peers stay up until the
        // test kills them.
        arguments.insert(arguments.end(), { "-bundlePath", bundle, "-frames", "100000", "-netScenario", "sync" });
        return std::make_unique<PeerProcess>(folder.Path() + "/" + name, arguments);
    };
    const std::string address = "127.0.0.1:" + std::to_string(port);
    auto server = peer("server", { "-netServer", std::to_string(port) });
    ASSERT_TRUE(server->WaitForOutput("OnServerInitialized 0", 30)) << server->Output();
    auto first = peer("first", { "-netConnect", address });
    // The initial state, then the one update of the move; the views of the clone get the IDs of
    // the record in depth-first order and the scripts hear of it root first.
    ASSERT_TRUE(first->WaitForOutput("OnNetworkInstantiate Stick", 40)) << first->Output();
    const std::string puck = "state SceneID: 1 Level Prefix: 0 ";
    // The pause leaves time for a surplus state to arrive. The comparison below is exact, so a
    // third state would fail it.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // One snapshot serves all the checks below, which compare positions within the same text.
    const std::string output = first->Output();
    std::vector<std::string> states;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("state ", 0) == 0)
            states.push_back(line);
    // The move of 0.00002 prints as 2e-05 because the program formats the coordinates with %g.
    EXPECT_EQ(states, (std::vector<std::string>{ puck + "0 0 0", puck + "2e-05 0 0" })) << output;
    const size_t root = output.find("OnNetworkInstantiate Skater(Clone)\n");
    ASSERT_NE(root, std::string::npos) << output;
    EXPECT_LT(root, output.find("OnNetworkInstantiate Stick\n"));
    // The sender multiplies its new batch's number by the batch size to get the first ID, so with
    // batches of 50 the ID 100 opens batch 2, and the three views take 100 to 102.
    for (const char* ids : { "'AllocatedID: 100'", "'AllocatedID: 101'", "'AllocatedID: 102'" })
        EXPECT_NE(output.find(std::string("new view ID ") + ids), std::string::npos) << ids;
    // A missing 102 would give npos and pass this comparison, which is why the loop above first
    // checks that each ID is there.
    EXPECT_LT(output.find("'AllocatedID: 100'"), output.find("'AllocatedID: 102'"));

    // A later player gets the instantiation from the buffer, which the server then empties.
    auto second = peer("second", { "-netConnect", address });
    EXPECT_TRUE(second->WaitForOutput("OnNetworkInstantiate Stick", 40)) << second->Output();
    EXPECT_TRUE(second->HasLine("OnNetworkInstantiate Skater(Clone)")) << second->Output();
    // The server removes buffered calls 60 frames after the second player arrives, which leaves
    // that player time to receive the instantiation. The count of 1 shows that nothing else was
    // buffered.
    EXPECT_TRUE(server->WaitForOutput("1 RPC function were removed with RemoveRPC", 30)) << server->Output();
    for (auto* process : { second.get(), first.get(), server.get() })
        process->Kill();
}

TEST(NetPeerPrograms, AServerAndAClientMeetThroughTheRelayProxy)
{
    TempFolder folder;
    const std::string bundle = folder.Path() + "/bundle";
    ASSERT_TRUE(WriteNetPeerSyncBundle(bundle));
    // One relay port: the second server to ask gets none.
    RelayService relay(40000, 1);
    ASSERT_TRUE(relay.Start());
    // The port is read only after Start has succeeded, and every peer is given the same proxy.
    const std::string proxy = "127.0.0.1:" + std::to_string(relay.GetPort());
    const uint16_t port = FreePort();
    auto peer = [&](const char* name, std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), { "-bundlePath", bundle, "-frames", "100000", "-netScenario", "sync", "-netProxy", proxy });
        return std::make_unique<PeerProcess>(folder.Path() + "/" + name, arguments);
    };
    auto server = peer("server", { "-netServer", std::to_string(port) });
    // A server that got a relay port reports -2 here, not the 0 of a direct start; the refused one
    // below reports -1.
    ASSERT_TRUE(server->WaitForOutput("OnServerInitialized -2", 30)) << server->Output();
    // The client names the server's own loopback port, as it would without a proxy; only -netProxy
    // sends it through the relay.
    auto client = peer("client", { "-netConnect", "127.0.0.1:" + std::to_string(port) });
    ASSERT_TRUE(client->WaitForOutput("OnConnectedToServer", 30)) << client->Output();
    // The server's state reaches the client through the proxy.
    EXPECT_TRUE(client->WaitForOutput("state SceneID: 1 Level Prefix: 0 2e-05 0 0", 30)) << client->Output();
    EXPECT_TRUE(server->HasLine("OnPlayerConnected 1")) << server->Output();
    const std::vector<uint8_t> fromServer = relay.ServerMessageIDs();
    // Stops the test here when nothing was recorded, since front() on an empty vector is
    // undefined.
    ASSERT_FALSE(fromServer.empty());
    EXPECT_EQ(fromServer.front(), 129) << "the init reply goes first, wrapped in 134";
    EXPECT_NE(std::find(fromServer.begin(), fromServer.end(), 128), fromServer.end());
    EXPECT_NE(std::find(fromServer.begin(), fromServer.end(), 127), fromServer.end());
    EXPECT_EQ(relay.ClientMessageIDs().front(), 132);

    // The first server must still be running at this point, because it holds the only relay port.
    // The second asks with a different port of its own, so the refusal can't come from a clash of
    // ports.
    auto second = peer("second", { "-netServer", std::to_string(FreePort()) });
    EXPECT_TRUE(second->WaitForOutput("OnServerInitialized -1", 30)) << second->Output();
    for (auto* process : { second.get(), client.get(), server.get() })
        process->Kill();
}
