// Effect descriptions, instances and forwarding, the registry sweep, the kit's memory and file
// hooks, and the audio module in its slot.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "Platform/AudioKit/AudioKitTesting.h"
#include "Runtime/Audio/AudioCallbacks.h"
#include "Runtime/Audio/AudioEffect.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Files/FileSystem.h"
#include "tests/Runtime/Audio/AudioTestSupport.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"

namespace
{
    // Zeroing first leaves the callbacks null and the flags and parameter count at 0, so a test
    // fills in just what it needs. Copying one character less than the field holds keeps a
    // terminator after a long name.
    AudioEffectDefinition Definition(const char* name)
    {
        AudioEffectDefinition definition;
        std::memset(&definition, 0, sizeof(definition));
        definition.structSize = kAudioEffectDefinitionSize;
        definition.paramStructSize = kAudioEffectParameterDefinitionSize;
        std::strncpy(definition.name, name, sizeof(definition.name) - 1);
        return definition;
    }

    // Kept outside the callback because the process callback is a plain function pointer; the test
    // sets it to 0 before it mixes.
    int32_t s_Processed = 0;

    // Passes the sound through, so the chain stays audible while the calls are counted. It copies
    // length * inChannels floats, 2048 for 1024 stereo frames, and so relies on the output having
    // at least as many channels as the input.
    int32_t CountingProcess(AudioEffectState*, float* in, float* out, uint32_t length, int32_t inChannels, int32_t)
    {
        ++s_Processed;
        std::memcpy(out, in, sizeof(float) * length * static_cast<size_t>(inChannels));
        return 0;
    }

    // Brings the engine's file system up for one test and takes it down again on every way out,
    // including a failed ASSERT.
    struct FileSystemScope
    {
        FileSystemScope() { CreateFileSystem(); }
        ~FileSystemScope() { DestroyFileSystem(); }
    };
}

TEST(AudioEffects, DescriptionsCopyTheDefinitionAndInstancesLiveUntilReleased)
{
    AudioManagerScope scope;
    scope.manager.AwakeFromLoad(kDefaultAwakeFromLoad);
    AudioKit::System* system = scope.manager.GetFMODSystem();

    AudioEffectParameterDefinition parameter;
    std::memset(&parameter, 0, sizeof(parameter));
    // Sixteen letters are copied and no terminator, which is why the name is compared below by
    // length and not as a C string.
    std::memcpy(parameter.name, "ABCDEFGHIJKLMNOP", 16);
    std::strcpy(parameter.unit, "dB");
    parameter.description = "how much";
    parameter.min = -10.0f;
    parameter.max = 10.0f;
    parameter.defaultValue = 2.0f;
    AudioEffectDefinition withParameter = Definition("Gain");
    withParameter.numParameters = 1;
    withParameter.parameterDefinitions = &parameter;
    withParameter.process = &CountingProcess;
    // With true the handle tracks its instances and releases them when it is released itself. The
    // second handle below is made with false and leaves its instance to the test.
    AudioEffectHandle* handle = AudioEffectHandle::Create(withParameter, true);
    const AudioKit::DSP_DESCRIPTION* kit = handle->GetKitDescription();
    ASSERT_EQ(kit->numparameters, 1);
    EXPECT_EQ(std::string(kit->paramdesc[0].name, 16), "ABCDEFGHIJKLMNOP");
    EXPECT_STREQ(kit->paramdesc[0].label, "dB");
    EXPECT_STREQ(kit->paramdesc[0].description, "how much");
    // Compares the pointers: the kit's description has to be a copy, so the plugin's own text may
    // go away.
    EXPECT_NE(kit->paramdesc[0].description, parameter.description);
    EXPECT_EQ(kit->paramdesc[0].defaultval, 2.0f);

    AudioKit::DSP* first = handle->CreateInstance(system, nullptr, nullptr, nullptr);
    AudioKit::DSP* second = handle->CreateInstance(system, nullptr, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // One reference for the handle's owner and one for each of the two instances.
    EXPECT_EQ(handle->GetReferenceCount(), 3);
    // 11 lies outside the parameter's range of -10 to 10 and is refused, not clamped.
    EXPECT_EQ(first->setParameter(0, 11.0f), AudioKit::ERR_INVALID_PARAM);
    // Just the first instance joins the mix, so one block of 1024 frames calls the process
    // callback once although two instances exist.
    scope.manager.GetChannelGroup_FX_IgnoreVolume()->addDSP(first, nullptr);
    s_Processed = 0;
    system->mixFrames(1024);
    EXPECT_EQ(s_Processed, 1);
    // Releasing the handle releases what it tracked; the description goes with the last reference.
    handle->Release();
    DestroyAudioEffectHandle(handle);
    // The first instance was still in the group when the handle went. Had it stayed in the mix,
    // this block would raise the count to 2.
    system->mixFrames(1024);
    EXPECT_EQ(s_Processed, 1);

    AudioEffectHandle* empty = AudioEffectHandle::Create(Definition("Empty"), false);
    EXPECT_EQ(empty->GetKitDescription()->numparameters, 0);
    AudioKit::DSP* instance = empty->CreateInstance(system, nullptr, nullptr, nullptr);
    ASSERT_NE(instance, nullptr);
    // The handle goes first while its untracked instance lives on. The instance still holds a
    // reference, so the description it uses must last until the release below.
    empty->Release();
    DestroyAudioEffectHandle(empty);
    EXPECT_EQ(instance->release(), AudioKit::OK);
}

TEST(AudioEffects, ASideChainBufferIsKeptOnlyForTheBlockRightAfterThePreviousOne)
{
    AudioManagerScope scope;
    scope.manager.AwakeFromLoad(kDefaultAwakeFromLoad);
    AudioEffectDefinition definition = Definition("Ducker");
    definition.flags = kAudioEffectFlagSideChainTarget;
    // A lambda without captures is what converts to the plugin's function pointer, so the value it
    // saw has to leave through a static. Setting it to -1 gives a value that neither block below
    // would store.
    static float s_SeenFirst;
    s_SeenFirst = -1.0f;
    definition.process = [](AudioEffectState* state, float*, float*, uint32_t, int32_t, int32_t) {
        s_SeenFirst = state->visible.fields.sideChainBuffer[0];
        return int32_t(0);
    };
    AudioEffectHandle* handle = AudioEffectHandle::Create(definition, true);
    // Room for one block of 1024 frames in two channels. The instance is handed a pointer into
    // this vector, so the vector must not be resized while the instance lives.
    std::vector<float> sideChain(2048, 0.7f);
    AudioKit::DSP* dsp = handle->CreateInstance(scope.manager.GetFMODSystem(), nullptr, sideChain.data(), nullptr);
    ASSERT_NE(dsp, nullptr);
    void* user = nullptr;
    // The kit's user data is the effect's state, the same block that the process callback
    // receives.
    dsp->getUserData(&user);
    AudioEffectState* state = static_cast<AudioEffectState*>(user);
    EXPECT_NE(state->visible.fields.flags & kAudioEffectStateFlagSideChainTarget, 0u);
    EXPECT_EQ(state->visible.fields.hostVersion, 0x10300u);
    EXPECT_EQ(state->visible.fields.structSize, 80u);

    std::vector<float> in(2048, 0.0f);
    std::vector<float> out(2048, 0.0f);
    AudioDSPGlobalState& global = GetAudioDSPGlobalState();
    // The clock is shared by the whole process and normally moves with the mix, so it is saved
    // here and put back before the handle is released.
    const uint64_t saved = global.dspClock.load();
    state->visible.fields.previousDSPTick = 1024;
    global.dspClock.store(2048);
    // Calling the read callback directly, with no mix, lets the test choose the clock. The last
    // block was at 1024 and this one is at 2048, exactly 1024 frames later, so the buffer counts
    // as fresh and the effect sees 0.7.
    handle->GetKitDescription()->read(&dsp->m_State, in.data(), out.data(), 1024, 2, 2);
    EXPECT_EQ(s_SeenFirst, 0.7f);
    EXPECT_EQ(sideChain[0], 0.0f) << "cleared after the block";
    // The first block emptied the buffer, so it is filled again; otherwise the 0 expected next
    // would prove nothing.
    std::fill(sideChain.begin(), sideChain.end(), 0.7f);
    // After the block at 2048 the next would be at 3072. At 4096 one was missed, so what the
    // buffer holds is stale.
    global.dspClock.store(4096);
    handle->GetKitDescription()->read(&dsp->m_State, in.data(), out.data(), 1024, 2, 2);
    EXPECT_EQ(s_SeenFirst, 0.0f) << "cleared before a block that does not follow on";
    global.dspClock.store(saved);
    handle->Release();
    DestroyAudioEffectHandle(handle);
}

TEST(AudioEffects, TheSweepKeepsOneHandlePerNameAndDropsWhatThePluginsNoLongerOffer)
{
    AudioManagerScope scope;
    static AudioEffectDefinition s_Reverb = Definition("Reverb");
    static AudioEffectDefinition s_Spatial = Definition("Spatial");
    static int32_t s_Offered = 2;
    s_Spatial.flags = kAudioEffectFlagSpatializer;
    // The initialiser above runs once per process and the test ends with 1, so a repeated run
    // needs the value set again.
    s_Offered = 2;
    // Starts from a copy of the current hooks, so the ones not replaced here stay as they are.
    AudioHostHooks hooks = GetAudioHostHooks();
    hooks.getNativePluginCount = []() { return int32_t(2); };
    // Three offers for two names: the first plugin has Reverb and Spatial, the second has Reverb
    // again. Lowering s_Offered to 1 cuts the first list after Reverb.
    hooks.getNativePluginEffectDefinitions = [](int32_t plugin, AudioEffectDefinition*** definitions) {
        static AudioEffectDefinition* s_First[] = { &s_Reverb, &s_Spatial };
        static AudioEffectDefinition* s_Second[] = { &s_Reverb };
        *definitions = plugin == 0 ? s_First : s_Second;
        return plugin == 0 ? s_Offered : int32_t(1);
    };
    SetAudioHostHooks(hooks);
    int32_t count = 0;
    scope.manager.GetEffectDefinitions(count);
    EXPECT_EQ(count, 2);
    scope.manager.m_SpatializerPlugin = "Spatial";
    AudioEffectHandle* spatializer = scope.manager.FindSpatializerDefinition();
    ASSERT_NE(spatializer, nullptr);
    EXPECT_STREQ(spatializer->GetName(), "Spatial");
    scope.manager.m_SpatializerPlugin = "Reverb";
    // Reverb is registered but lacks the spatializer flag, so a matching name is not enough.
    EXPECT_EQ(scope.manager.FindSpatializerDefinition(), nullptr);
    s_Offered = 1;
    // This call sweeps again and drops Spatial, so the spatializer pointer from above must not be
    // used from here on.
    AudioEffectHandle** handles = scope.manager.GetEffectDefinitions(count);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(handles[0]->GetName(), "Reverb");
}

TEST(AudioCallbacks, MemoryLabelsByTypeAndFilesThroughTheEngineFileSystem)
{
    struct LabelCase
    {
        uint32_t type;
        MemLabelId label;
    };
    // The type is matched as a whole, not bit by bit: 1 and 2 each mean a stream, but 3 gets the
    // general label, and so does 9 although 8 alone is extra DSP. Bits above the low ones do not
    // count, so 0x10004 is treated like 4.
    for (const LabelCase& c : { LabelCase{ 0, kMemFMOD }, LabelCase{ 1, kMemFMODStream }, LabelCase{ 2, kMemFMODStream }, LabelCase{ 3, kMemFMOD },
             LabelCase{ 4, kMemFMODSample }, LabelCase{ 8, kMemFMODExtraDSP }, LabelCase{ 9, kMemFMOD }, LabelCase{ 0x10004, kMemFMODSample } })
        EXPECT_EQ(GetAudioMemoryLabel(c.type), c.label) << c.type;
    void* memory = AudioKitAllocate(100, AudioKit::MEMORY_SAMPLEDATA);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % 16, 0u);
    // Growing from 100 to 4000 bytes may move the block, so the returned pointer replaces the old
    // one.
    memory = AudioKitReallocate(memory, 4000, AudioKit::MEMORY_SAMPLEDATA);
    AudioKitFree(memory, AudioKit::MEMORY_SAMPLEDATA);

    FileSystemScope fileSystem;
    TempFolder folder;
    const std::string path = folder.Child("clip.bin");
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const std::vector<uint8_t> bytes(5000, 7);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    unsigned int size = 0;
    void* handle = nullptr;
    ASSERT_EQ(AudioKitFileOpen(path.c_str(), 0, &size, &handle, nullptr), AudioKit::OK);
    EXPECT_EQ(size, 5000u);
    ASSERT_EQ(AudioKitFileSeek(handle, 4900, nullptr), AudioKit::OK);
    std::vector<uint8_t> buffer(4096);
    unsigned int read = 0;
    // A seek to 4900 of 5000 leaves 100 bytes. Asking for 4096 hands over those 100 and reports
    // the end in the same call.
    EXPECT_EQ(AudioKitFileRead(handle, buffer.data(), 4096, &read, nullptr), AudioKit::ERR_FILE_EOF);
    EXPECT_EQ(read, 100u);
    EXPECT_EQ(AudioKitFileClose(handle, nullptr), AudioKit::OK);

    EXPECT_EQ(AudioKitFileOpen(folder.Child("missing.wav").c_str(), 0, &size, &handle, nullptr), AudioKit::ERR_FILE_NOTFOUND);
    EXPECT_EQ(AudioKitFileClose(nullptr, nullptr), AudioKit::ERR_FILE_BAD);
    EXPECT_EQ(AudioKitFileRead(nullptr, buffer.data(), 1, &read, nullptr), AudioKit::ERR_INTERNAL);
    EXPECT_EQ(AudioKitFileSeek(nullptr, 0, nullptr), AudioKit::ERR_INTERNAL);

    // A sparse file past 4 GiB: its size does not fit the kit's 32 bits, so it is refused.
    const std::string huge = folder.Child("huge.bin");
    std::FILE* file = std::fopen(huge.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Extending an empty file this way leaves a hole that takes up next to no disk space. Cut to
    // 32 bits, the size of 2^32 + 10 would read as 10, a small and believable file.
    ASSERT_EQ(ftruncate(fileno(file), (int64_t(1) << 32) + 10), 0);
    std::fclose(file);
    LogCapture log;
    EXPECT_EQ(AudioKitFileOpen(huge.c_str(), 0, &size, &handle, nullptr), AudioKit::ERR_FILE_BAD);
    EXPECT_TRUE(log.Contains("audio files of more than 4 GiB are not read"));
}

TEST(AudioModuleSlot, TheModuleFillsAndEmptiesItsSlotAndForwardsToTheManager)
{
    EXPECT_EQ(GetIAudio(), nullptr);
    CreateAudioModule();
    IAudio* audio = GetIAudio();
    ASSERT_NE(audio, nullptr);
    {
        // The manager lives in its own block, so it is gone before the module is destroyed below.
        AudioManagerScope scope;
        scope.manager.m_DisableAudio = true;
        audio->AwakeAudioManager(kDefaultAwakeFromLoad);
        audio->Update();
        audio->FixedUpdate();
        EXPECT_EQ(scope.manager.GetFMODSystem(), nullptr);
        scope.manager.m_DisableAudio = false;
        audio->AwakeAudioManager(kDefaultAwakeFromLoad);
        ASSERT_NE(scope.manager.GetFMODSystem(), nullptr);
        audio->SetPlayerPause(true);
        // True asks for a source that ignores the listener's pause, so a yes here can come from
        // the player's pause alone.
        EXPECT_TRUE(scope.manager.IsSourcePaused(true));
        // Lifted first, so that the next check can be met by the listener's pause alone.
        audio->SetPlayerPause(false);
        audio->SetListenerPause(true);
        EXPECT_TRUE(scope.manager.IsSourcePaused(false));

        AudioKit::DSP* dsp = scope.manager.GetMasterDSP();
        EXPECT_EQ(audio->SetDSPBypass(dsp, true), AudioKit::OK);
        bool bypass = false;
        dsp->getBypass(&bypass);
        EXPECT_TRUE(bypass);
        EXPECT_EQ(audio->SetDSPBypass(nullptr, true), AudioKit::ERR_INVALID_HANDLE);
        // Nothing is listed and the filter is null, so these calls have no work; the test is that
        // they return.
        audio->DestroyCustomFilter(nullptr);
        EXPECT_EQ(audio->GetCustomFilterDSPIfCreated(nullptr), nullptr);
        audio->QuitListedObjects();
        audio->UpdateListedObjects();
        audio->LevelLoadListedObjects();
    }
    // The extension decides, whatever its case, and no manager is alive at this point.
    for (const char* name : { "a.wav", "B.OGG", "c.flac", "d.mp3", "e.aiff", "f.opus" })
        EXPECT_TRUE(audio->IsFormatSupported(name)) << name;
    for (const char* name : { "a.xm", "b.fsb", "noextension", "" })
        EXPECT_FALSE(audio->IsFormatSupported(name)) << name;
    EXPECT_FALSE(audio->IsFormatSupported(nullptr));
    DestroyAudioModule();
    EXPECT_EQ(GetIAudio(), nullptr);
}
