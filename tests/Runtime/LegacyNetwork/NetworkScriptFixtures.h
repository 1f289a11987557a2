// Script behaviours of the assembly "NetworkFixtures.dll", compiled ahead of time against the
// engine's script classes: a receiver of remote calls with one method per parameter type, a
// state serializer that reaches its packer through the bit stream object, and a listener of
// network instantiation. Each call is written to the trace as one line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Network.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"

class GameObject;
class TarmicManager;

namespace NetworkFixtures
{
    constexpr const char* kAssemblyName = "NetworkFixtures.dll";

    std::vector<std::string>& Trace();

    struct RPCReceiver : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(RPCReceiver, OrvixEngine::TarmicBehaviour, "NetworkFixtures", "RPCReceiver")
        TARMIC_METHOD(TakeBool)
        TARMIC_METHOD(TakeInt)
        TARMIC_METHOD(TakeFloat)
        TARMIC_METHOD(TakeString)
        TARMIC_METHOD(TakePlayer)
        TARMIC_METHOD(TakeViewID)
        TARMIC_METHOD(TakeVector3)
        TARMIC_METHOD(TakeQuaternion)
        TARMIC_METHOD(TakeInfo)
        TARMIC_METHOD(TakeBools)
        TARMIC_METHOD(TakeBytes)
        TARMIC_METHOD(TakeInts)
        TARMIC_METHOD(TakeFloats)
        TARMIC_METHOD(TakePlayers)
        TARMIC_METHOD(TakeViewIDs)
        TARMIC_METHOD(TakeVector3s)
        TARMIC_METHOD(TakeQuaternions)
        TARMIC_METHOD(TakeStrings)
        TARMIC_METHOD(TakeMixed)
        TARMIC_METHOD(TakeDouble)
        TARMIC_METHOD(Fail)
        TARMIC_METHOD(Countdown)

        void TakeBool(bool value);
        void TakeInt(int32_t value);
        void TakeFloat(float value);
        void TakeString(TarmicString* value);
        void TakePlayer(OrvixEngine::NetworkPlayer value);
        void TakeViewID(OrvixEngine::NetworkViewID value);
        void TakeVector3(OrvixEngine::Vector3 value);
        void TakeQuaternion(OrvixEngine::Quaternion value);
        void TakeInfo(int32_t before, OrvixEngine::NetworkMessageInfo info);
        void TakeBools(Tarmic::Array<bool>* values);
        void TakeBytes(Tarmic::Array<uint8_t>* values);
        void TakeInts(Tarmic::Array<int32_t>* values);
        void TakeFloats(Tarmic::Array<float>* values);
        void TakePlayers(Tarmic::Array<OrvixEngine::NetworkPlayer>* values);
        void TakeViewIDs(Tarmic::Array<OrvixEngine::NetworkViewID>* values);
        void TakeVector3s(Tarmic::Array<OrvixEngine::Vector3>* values);
        void TakeQuaternions(Tarmic::Array<OrvixEngine::Quaternion>* values);
        void TakeStrings(Tarmic::Array<TarmicString*>* values);
        void TakeMixed(int32_t number, float scale, OrvixEngine::Vector3 position, OrvixEngine::Quaternion rotation, TarmicString* name);
        void TakeDouble(double value);
        // Raises an invalid-operation exception.
        void Fail(int32_t value);
        // A coroutine: "countdown 1" in its first step, "countdown 2" in the next.
        System::Collections::IEnumerator* Countdown(int32_t from);
    };

    // Packs m_Score and m_Speed through the packer behind the bit stream, in both directions.
    struct Serializer : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Serializer, OrvixEngine::TarmicBehaviour, "NetworkFixtures", "Serializer")
        TARMIC_FIELD(int32_t, m_Score, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m_Speed, Tarmic::kFieldPublic)
        TARMIC_METHOD(OnSerializeNetworkView)

        // "OnSerializeNetworkView <reading|writing> <score> <speed> <timestamp> <sender> <view ID words>".
        void OnSerializeNetworkView(OrvixEngine::BitStream* stream, OrvixEngine::NetworkMessageInfo& info);
    };

    // "OnNetworkInstantiate <object name> <timestamp> <sender>".
    struct InstantiateListener : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(InstantiateListener, OrvixEngine::TarmicBehaviour, "NetworkFixtures", "InstantiateListener")
        TARMIC_METHOD(OnNetworkInstantiate)

        void OnNetworkInstantiate(OrvixEngine::NetworkMessageInfo info);
    };

    // Runs the hook once a frame, from its Update.
    struct FrameDriver : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(FrameDriver, OrvixEngine::TarmicBehaviour, "NetworkFixtures", "FrameDriver")
        TARMIC_METHOD(Update)

        static void (*s_Hook)();
        void Update();
    };

    // The network test classes with the script classes, and a scripting manager over the engine's
    // and the fixtures' assemblies in its context slot; one per process, made on first use, before
    // any network manager.
    TarmicManager& EnsureNetworkScripting();
    // A script behaviour of the class on the object, through the class's script asset.
    void AddScript(GameObject& object, TarmicClass* klass);
    // The script assets AddScript made, once no behaviour uses them.
    void DestroyFixtureScripts();
}
