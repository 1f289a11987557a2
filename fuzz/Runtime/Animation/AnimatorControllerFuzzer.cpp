// Fuzz target: arbitrary bytes read as an AnimatorController by the native, byte-swapped and
// converting reads; the controller then builds its set bindings, is written again, and a controller
// playable runs it for a few frames with its parameters set and its states queried.
// Control byte: bit 6 the big-endian converting read, the low six bits the block size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/KinetraFieldRenames.h"
#include "Runtime/Kinetra/StateMachine.h"
#include "Runtime/Kinetra/ValueArrayConstant.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Runtime/Serialize/ObjectReadFuzzing.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"
#include "tools/KinetraBuilder/ContentBuilder.h"

namespace
{
    // The shared reader object turns input bytes into controllers and hands them to RunController,
    // which wakes each one, writes it to a sink nobody reads and then plays it. Seeds are streams
    // of a built controller with the control byte in front, the same form the reader takes. This
    // pointer is set during initialization and has to be in place before the first input arrives.
    ObjectReadFuzzing<AnimatorController>* s_Reads = nullptr;

    struct Owner final : kinetra::IStateMachineOwner
    {
        bool IsStillValid() const override { return true; }
    };

    void RunController(AnimatorController& controller, uint32_t options)
    {
        controller.AwakeFromLoad(kDefaultAwakeFromLoad);
        // The result is dropped; the lookup only has to cope with whatever name table was read.
        controller.StringFromID(0);
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        // The sink is attached before the transfer and the writer completed after it. Being
        // declared first, the sink also outlives the transfer that writes to it.
        CachedWriter& writer = transfer.SetupWrite(options, 0, 0);
        writer.InitWrite(sink);
        controller.VirtualRedirectTransfer(transfer);
        writer.CompleteWriting();

        // Declared before the playable, the owner is destroyed after it, so the behaviours do not
        // outlive their owner.
        Owner owner;
        AnimatorControllerPlayable playable;
        playable.SetController(&controller);
        playable.CreateStateMachineBehaviours(&owner);
        const kinetra::ControllerConstant* constant = controller.GetControllerConstant();
        // A controller read from arbitrary bytes may have no constant. The parameter loop is then
        // skipped, but the frames still run.
        const kinetra::ValueArrayConstant* values = constant != nullptr ? constant->m_Values.Get() : nullptr;
        FrameData data;
        for (int32_t frame = 1; frame <= 6; ++frame)
        {
            // Every parameter is flipped each frame so that conditions change.
            for (uint32_t i = 0; values != nullptr && i < values->m_ValueArray.size() && i < 16; ++i)
            {
                // All three setters get the same id whatever the parameter's type, so mismatched
                // sets are exercised too. The limit of 16 bounds the cost of a large table.
                const uint32_t id = values->m_ValueArray[i].m_ID;
                playable.SetBool(id, (frame & 1) != 0);
                playable.SetFloat(id, 0.3f * static_cast<float>(frame));
                playable.SetInteger(id, frame);
            }
            // The old time is saved before the new one is added, otherwise each frame would span
            // no time.
            data.m_LastTime = data.m_Time;
            // Frame 3 adds nothing, which tests a frame of zero length between ordinary steps of
            // 0.25.
            data.m_Time += frame == 3 ? 0.0 : 0.25;
            data.m_UpdateID = frame;
            playable.PrepareFrame(data);
            playable.AdvanceFirstEvaluation();
            AnimationStateInformation info;
            // The layer count comes from the input, so at most four layers are queried per frame.
            for (int32_t layer = 0; layer < playable.GetLayerCount() && layer < 4; ++layer)
            {
                for (int32_t which = 0; which < 3; ++which)
                    playable.GetAnimatorStateInfo(layer, which, info);
            }
        }
        playable.DestroyStateMachineBehaviours();
    }

    // The player-shaped controller with its name table and a behaviour range, in both byte orders.
    void WriteAnimatorControllerSeeds(FuzzSeedWriter& writer)
    {
        AnimatorController controller(kMemBaseObject);
        controller.SetName("Seed");
        uint32_t size = 0;
        // The constant is built in the controller's own allocator and is not freed here; the size
        // reported by the builder has to be handed over with it.
        kinetra::ControllerConstant* constant = kinetra::builder::BuildControllerConstant(kinetra::builder::MakePlayerControllerDescription(), controller.GetBlobAllocator(), &size);
        controller.SetControllerConstant(constant, size);
        for (const char* name : { "Idle", "Run", "Jump", "Fall", "Hit" })
            controller.GetTOS().emplace(kinetra::builder::HashName(name), EngineString(name));
        controller.GetDescription().m_StateMachineBehaviourIndices = { 0 };
        // The range 0, 1 covers the single entry of the index list above, so the two have to
        // change together.
        controller.GetDescription().m_StateMachineBehaviourRanges[StateKey{ kinetra::builder::HashName("Base Layer.Idle"), 0 }] = StateRange{ 0, 1 };
        // The last control is 97: bit 6 is set and the block size is 33. The others are native
        // with block sizes 0 and 17.
        for (uint8_t control : { uint8_t(0), uint8_t(17), uint8_t(0x40 | 33) })
        {
            std::vector<uint8_t> bytes = { control };
            // The stream's byte order follows bit 6, because the reader picks its converting read
            // from that same bit.
            const std::vector<uint8_t> stream = WriteObjectStream(controller, (control & 0x40) != 0);
            bytes.insert(bytes.end(), stream.begin(), stream.end());
            writer.Add("player-" + std::to_string(control), bytes);
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    kinetra::RegisterConstantFieldRenames();
    // A function-local static is constructed only here, after the environment and the field
    // renames are set up, and lives until the process exits, so the pointer stays valid.
    static ObjectReadFuzzing<AnimatorController> reads;
    s_Reads = &reads;
    WriteFuzzSeedsIfAsked(argc, argv, WriteAnimatorControllerSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Reads->Read(data, size, &RunController);
    return 0;
}
