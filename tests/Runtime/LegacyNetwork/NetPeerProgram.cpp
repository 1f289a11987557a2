// The player program with a network fixture: once level 0 has woken, a game object with a
// component that prints every network message it receives ("<message name> <value>", or the name
// alone, one a line on standard output) joins the level, and the program's own options start a
// server or connect to one:
//   -netServer <port>              InitializeServer(8, port)
//   -netConnect 127.0.0.1:<port>   ConnectToServer (hosts outside 127.0.0.0/8 are refused)
//   -netProxy 127.0.0.1:<port>     serve or connect through the relay proxy there
//   -netScenario sync              the state and instantiation scenario below
// Everything else goes to the player as it stands.
//
// The sync scenario runs on the level the host test writes (tests/Runtime/LegacyNetwork/
// NetPeerBundle.h), given with -bundlePath: after the load the level's views take scene IDs in
// order, the puck's first, and the prefab "Skater" is registered under the asset GUID 1 2 3 4.
// Counting frames from the first player's arrival, the server moves the puck by 0.00002 at frame 60 and instantiates the prefab over the network at frame 90 (the call written
// and relayed to everyone, buffered, as a sender must); 60 frames after a second player arrives it
// removes every buffered call. Both sides print "state <view ID text> <x> <y> <z>" for each state
// that arrives and "OnNetworkInstantiate <object name>" for each script told of an instantiation.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/EngineEntryPoints.h"
#include "Classes/PlayerProgram.h"
#include "Platform/NetKit/NetKitTypes.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"
#include "Runtime/LegacyNetwork/NetworkView.h"
#include "Runtime/Serialize/SceneLoadingHooks.h"
#include "tests/Runtime/LegacyNetwork/NetworkScriptFixtures.h"
#include "tests/Runtime/LegacyNetwork/NetworkTestSupport.h"
#include "tests/Support/BuildPaths.h"

namespace
{
    class NetworkMessagePrinter : public Component
    {
    public:
        typedef Component Super;
        static constexpr int32_t kClassID = 319;
        static constexpr const char* kClassName = "NetworkMessagePrinter";
        static constexpr bool kIsAbstract = false;
        explicit NetworkMessagePrinter(MemLabelId label) : Component(label) {}
        int32_t GetClassIDVirtual() const override { return kClassID; }
    };

    int s_ServerPort = -1;
    std::string s_ConnectHost;
    int s_ConnectPort = -1;
    std::string s_ProxyHost;
    int s_ProxyPort = -1;
    EngineEntryPoints s_Engine;
    void (*s_InitEngineOnLaunch)(const char* bundlePath) = nullptr;
    // The player's own steps after a scene's awake, which the fixture's runs after.
    void (*s_PlayerAfterSceneAwake)(int32_t, AwakeFromLoadQueue&, int32_t) = nullptr;
    bool s_Started = false;
    bool s_SyncScenario = false;
    // The scenario's objects and frame counts.
    Transform* s_Puck = nullptr;
    int s_FramesWithPlayers = 0;
    int s_FramesWithTwoPlayers = 0;
    const char* const kStateLogPrefix = "Received state update for view ID ";

    // Every state that arrives is logged verbosely; the puck then has it.
    void PrintArrivingState(const std::string& message, int, int)
    {
        if (s_Puck == nullptr || message.rfind(kStateLogPrefix, 0) != 0)
            return;
        std::string view = message.substr(std::strlen(kStateLogPrefix));
        while (!view.empty() && view.back() == '\n')
            view.pop_back();
        const Vector3f position = s_Puck->GetLocalPosition();
        std::printf("state %s %g %g %g\n", view.c_str(), position.x, position.y, position.z);
        std::fflush(stdout);
    }

    // The sending side of a network instantiation: the record with IDs of a batch the server takes
    // for itself, relayed to every player and buffered for later ones.
    void InstantiateOverTheNetwork(NetworkManager& manager)
    {
        ViewIDAllocator& allocator = manager.GetViewIDAllocator();
        const uint32_t first = allocator.AppendBatchOwner(manager.GetPlayerIndex()) * uint32_t(allocator.GetBatchSize());
        InstantiationRecord record;
        record.position = Vector3f(0.0f, 1.0f, 0.0f);
        record.ids = { NetworkViewID::Allocated(first), NetworkViewID::Allocated(first + 1), NetworkViewID::Allocated(first + 2) };
        NetKit::BitStream parameters;
        WriteInstantiationRecord(record, parameters);
        manager.RelayRPC("__RPCNetworkInstantiate", kRPCAll | kRPCBuffered, record.ids[0], 0, NetKit::GetTime(), manager.GetOwnExternalAddress(),
            parameters.GetData(), uint32_t(parameters.GetNumberOfBitsUsed()));
    }

    void SyncScenarioFrame()
    {
        // A batch-mode player keeps what its mixer made, up to a cap, for whoever reads it; a peer
        // has no such reader, and the kept mix would grow its memory with time alone, which the
        // hostile-peer test reads as what an attacker left behind.
        if (AudioManager* audio = GetAudioManagerPtr(); audio != nullptr && audio->GetFMODSystem() != nullptr)
        {
            static std::vector<float> s_Heard;
            audio->GetFMODSystem()->takeOutputCapture(s_Heard);
        }
        for (const std::string& line : NetworkFixtures::Trace())
        {
            // "OnNetworkInstantiate <name> <timestamp> <sender>": the name is what the scenario shows.
            const size_t nameEnd = line.find(' ', line.find(' ') + 1);
            std::printf("%s\n", line.substr(0, nameEnd).c_str());
        }
        NetworkFixtures::Trace().clear();
        std::fflush(stdout);
        NetworkManager* manager = GetNetworkManagerPtr();
        if (manager == nullptr || !manager->IsServer() || manager->GetPlayerCount() == 0)
            return;
        ++s_FramesWithPlayers;
        if (s_FramesWithPlayers == 60)
            s_Puck->SetLocalTRS(s_Puck->GetLocalPosition() + Vector3f(0.00002f, 0.0f, 0.0f), s_Puck->GetLocalRotation(), s_Puck->GetLocalScale());
        if (s_FramesWithPlayers == 90)
            InstantiateOverTheNetwork(*manager);
        if (manager->GetPlayerCount() >= 2 && ++s_FramesWithTwoPlayers == 60)
            manager->RemoveRPCs(-1, NetworkViewID::Unassigned(), 0xFFFFFFFFu);
    }

    void PrintMessage(Component*, int32_t messageID, MessageData& data)
    {
        if (data.type == kMessageParameterInt)
            std::printf("%s %d\n", GetMessageHandler().MessageIDToName(messageID), data.GetData<int32_t>());
        else
            std::printf("%s\n", GetMessageHandler().MessageIDToName(messageID));
        std::fflush(stdout);
    }

    // Registered here rather than stored with the network manager: a manager's reference into the
    // level loads the prefab with the managers, before the level's scripts, and its behaviours
    // would come without them.
    void RegisterPrefab(NetworkManager& manager, GameObject& prefab)
    {
        NetworkGUID guid;
        for (uint32_t i = 0; i < 4; ++i)
            guid.data[i] = i + 1;
        manager.GetAssetToPrefab()[guid] = PPtr<GameObject>(&prefab);
    }

    // The level's objects: its views take scene IDs in order (the same on every peer, as the level
    // is), and the puck is where arriving states are read.
    bool SetUpSyncScenario(NetworkManager& manager)
    {
        Transform* puck = Transform::FindByPath("Puck");
        Transform* skater = Transform::FindByPath("Skater");
        if (puck == nullptr || skater == nullptr)
        {
            std::fprintf(stderr, "orvix-net-peer: -netScenario sync needs the scenario's level (-bundlePath)\n");
            return false;
        }
        s_Puck = puck;
        RegisterPrefab(manager, *skater->GetGameObjectPtr());
        uint32_t sceneID = 1;
        const std::vector<NetworkView*> views = manager.GetAllNetworkViews();
        for (NetworkView* view : views)
            view->SetViewID(NetworkViewID::Scene(sceneID++, 0));
        NetworkFixtures::FrameDriver::s_Hook = &SyncScenarioFrame;
        SetLogEntryObserver(&PrintArrivingState);
        return true;
    }

    void AfterSceneAwake(int32_t sceneHandle, AwakeFromLoadQueue& queue, int32_t loadMode)
    {
        if (s_PlayerAfterSceneAwake != nullptr)
            s_PlayerAfterSceneAwake(sceneHandle, queue, loadMode);
        if (s_Started)
            return;
        s_Started = true;
        // The engine has registered its classes and message handlers by now; the printer joins them.
        ClassRegistry& registry = ClassRegistry::Get();
        registry.RegisterClassCallback(NetworkMessagePrinter::kClassID, &RegisterObjectClass<NetworkMessagePrinter>, nullptr, nullptr, nullptr);
        registry.BuildClassTables();
        for (const MessageIdentifier* message : { &kServerInitialized, &kPlayerConnected, &kConnectedToServer, &kPlayerDisconnected,
                 &kDisconnectedFromServer, &kFailedToConnect })
            GameObject::RegisterMessageHandler(NetworkMessagePrinter::kClassID, *message, &PrintMessage, message->parameterClassID);
        SetupMessageHandlerTables();
        GameObject* listener = CreateGameObject("NetworkMessagePrinter", "Transform", nullptr);
        AddComponent(*listener, NetworkMessagePrinter::kClassID, nullptr, nullptr);
        NetworkManager* manager = GetNetworkManagerPtr();
        if (manager == nullptr)
        {
            std::fprintf(stderr, "orvix-net-peer: no network manager is loaded\n");
            return;
        }
        manager->SetBindAddress("127.0.0.1");
        if (s_SyncScenario)
        {
            // Info for the server's buffer, verbose for the client's arriving states.
            manager->SetDebugLevel(s_ServerPort >= 0 ? 1 : 2);
            if (!SetUpSyncScenario(*manager))
                return;
        }
        if (s_ProxyPort >= 0)
        {
            NetKit::SystemAddress proxy;
            proxy.SetIP(s_ProxyHost.c_str());
            proxy.port = uint16_t(s_ProxyPort);
            manager->SetUseProxy(true);
            manager->SetProxyAddress(proxy);
        }
        if (s_ServerPort >= 0)
            manager->InitializeServer(8, uint16_t(s_ServerPort));
        if (s_ConnectPort >= 0)
            manager->ConnectToServer(s_ConnectHost.c_str(), uint16_t(s_ConnectPort), "");
    }

    // The fixture joins level 0 once it has woken.
    void InitEngineOnLaunch(const char* bundlePath)
    {
        // Before the first level loads: its views must be readable.
        RegisterNetworkViewClass(ClassRegistry::Get());
        s_InitEngineOnLaunch(bundlePath);
        SceneLoadingHooks hooks = GetSceneLoadingHooks();
        s_PlayerAfterSceneAwake = hooks.afterSceneAwake;
        hooks.afterSceneAwake = &AfterSceneAwake;
        SetSceneLoadingHooks(hooks);
    }

    bool ParsePort(const char* text, int& port)
    {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (end == text || *end != '\0' || value < 0 || value > 65535)
            return false;
        port = int(value);
        return true;
    }

    // "127.0.0.1:<port>" for the option; hosts outside 127.0.0.0/8 are refused.
    bool ParseLoopbackAddress(const char* option, const char* text, std::string& host, int& port)
    {
        const char* colon = std::strrchr(text, ':');
        if (colon == nullptr)
            return false;
        host.assign(text, colon);
        NetKit::SystemAddress address;
        if (!address.SetIP(host.c_str()) || address.Octet(0) != 127)
        {
            std::fprintf(stderr, "orvix-net-peer: %s takes a host in 127.0.0.0/8, not '%s'\n", option, host.c_str());
            return false;
        }
        return ParsePort(colon + 1, port);
    }
}

int main(int argc, char** argv)
{
    std::vector<char*> rest;
    rest.push_back(argv[0]);
    for (int i = 1; i < argc; ++i)
    {
        const bool server = std::strcmp(argv[i], "-netServer") == 0;
        const bool connect = std::strcmp(argv[i], "-netConnect") == 0;
        const bool proxy = std::strcmp(argv[i], "-netProxy") == 0;
        if (std::strcmp(argv[i], "-netScenario") == 0)
        {
            if (i + 1 >= argc || std::strcmp(argv[i + 1], "sync") != 0)
            {
                std::fprintf(stderr, "orvix-net-peer: -netScenario takes sync\n");
                return 2;
            }
            s_SyncScenario = true;
            ++i;
            continue;
        }
        if (!server && !connect && !proxy)
        {
            rest.push_back(argv[i]);
            continue;
        }
        if (i + 1 >= argc || (server && !ParsePort(argv[i + 1], s_ServerPort)) ||
            (connect && !ParseLoopbackAddress(argv[i], argv[i + 1], s_ConnectHost, s_ConnectPort)) ||
            (proxy && !ParseLoopbackAddress(argv[i], argv[i + 1], s_ProxyHost, s_ProxyPort)))
        {
            std::fprintf(stderr, "orvix-net-peer: %s needs %s\n", argv[i], server ? "a port" : "127.0.0.1:<port>");
            return 2;
        }
        ++i;
    }
    rest.push_back(nullptr);
    s_Engine = GetEngineEntryPoints();
    s_InitEngineOnLaunch = s_Engine.initEngineOnLaunch;
    s_Engine.initEngineOnLaunch = &InitEngineOnLaunch;
    return RunPlayerProgram(int(rest.size() - 1), rest.data(), BuildPaths::kDefaultBundlePath, s_Engine);
}
