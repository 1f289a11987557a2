// The player program with a network fixture: once level 0 has woken, a game object with a
// component that prints every network message it receives ("<message name> <value>", or the name
// alone, one a line on standard output) joins the level, and the program's own options start a
// server or connect to one:
//   -netServer <port>              InitializeServer(8, port)
//   -netConnect 127.0.0.1:<port>   ConnectToServer (hosts outside 127.0.0.0/8 are refused)
// Everything else goes to the player as it stands.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/EngineEntryPoints.h"
#include "Classes/PlayerProgram.h"
#include "Platform/NetKit/NetKitTypes.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Callbacks/EngineCallbacks.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"
#include "Runtime/LegacyNetwork/NetworkView.h"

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
    EngineEntryPoints s_Engine;
    void (*s_InitEngineOnLaunch)(const char* bundlePath) = nullptr;
    bool s_Started = false;

    void PrintMessage(Component*, int32_t messageID, MessageData& data)
    {
        if (data.type == kMessageParameterInt)
            std::printf("%s %d\n", GetMessageHandler().MessageIDToName(messageID), data.GetData<int32_t>());
        else
            std::printf("%s\n", GetMessageHandler().MessageIDToName(messageID));
        std::fflush(stdout);
    }

    void AfterSceneAwake(int, AwakeFromLoadQueue&, int)
    {
        if (s_Started)
            return;
        s_Started = true;
        // The engine has registered its classes and message handlers by now; the printer and the
        // view join them.
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterNetworkViewClass(registry);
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
        if (s_ServerPort >= 0)
            manager->InitializeServer(8, uint16_t(s_ServerPort));
        if (s_ConnectPort >= 0)
            manager->ConnectToServer(s_ConnectHost.c_str(), uint16_t(s_ConnectPort), "");
    }

    // The fixture joins level 0 once it has woken.
    void InitEngineOnLaunch(const char* bundlePath)
    {
        s_InitEngineOnLaunch(bundlePath);
        EngineCallbacks::Get().afterSceneAwake.Register(&AfterSceneAwake);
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

    bool ParseConnect(const char* text)
    {
        const char* colon = std::strrchr(text, ':');
        if (colon == nullptr)
            return false;
        s_ConnectHost.assign(text, colon);
        NetKit::SystemAddress address;
        if (!address.SetIP(s_ConnectHost.c_str()) || address.Octet(0) != 127)
        {
            std::fprintf(stderr, "orvix-net-peer: -netConnect takes a host in 127.0.0.0/8, not '%s'\n", s_ConnectHost.c_str());
            return false;
        }
        return ParsePort(colon + 1, s_ConnectPort);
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
        if (!server && !connect)
        {
            rest.push_back(argv[i]);
            continue;
        }
        if (i + 1 >= argc || (server && !ParsePort(argv[i + 1], s_ServerPort)) || (connect && !ParseConnect(argv[i + 1])))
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
    return RunPlayerProgram(int(rest.size() - 1), rest.data(), ORVIX_DEFAULT_BUNDLE_PATH, s_Engine);
}
