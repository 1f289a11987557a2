// The procedural kit: its readers refuse bad descriptions, the linker renumbers, shuffles, selects
// and fixes inputs, and the renderer delivers 8-bit RGBA chains that do not depend on the thread count.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "Platform/ProceduralKit/ProceduralGraph.h"
#include "Platform/ProceduralKit/ProceduralKit.h"
#include "tests/Platform/ProceduralKit/ProceduralKitTestData.h"

using namespace ProceduralKit;
using namespace ProceduralKitTestData;

namespace
{
    // The output callback frees the kit's pixel memory once it has copied it, so texture.pixels is
    // stale in here and tests read only bytes. The other texture members stay usable.
    struct Delivered
    {
        GeneratedTexture texture;
        std::vector<uint8_t> bytes;
    };

    // What the callbacks collect. The context holds its address as the user pointer, so it is
    // declared before the context in the tests and outlives it. A second delivery under the same
    // identifier replaces the first.
    struct Receiver
    {
        std::map<uint32_t, Delivered> outputs;
        std::vector<std::string> log;
        size_t chainBytes = 0;
    };

    // Bytes of a tightly packed chain at four bytes a texel. Sides halve and stop at 1, so a chain
    // that is not square keeps a side of 1 on its last levels. For 16 x 16 with 5 levels the
    // texels are 256 + 64 + 16 + 4 + 1 = 341, which makes 1364 bytes.
    size_t ChainBytes(int width, int height, int levels)
    {
        size_t bytes = 0;
        for (int l = 0; l < levels; ++l, width = std::max(1, width / 2), height = std::max(1, height / 2))
            bytes += size_t(width) * height * 4;
        return bytes;
    }

    RenderCallbacks Callbacks(Receiver& receiver)
    {
        RenderCallbacks callbacks;
        // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded
        // up first: 100 bytes at alignment 16 become 112.
        callbacks.allocate = [](size_t size, size_t alignment, void*) { return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment); };
        callbacks.release = [](void* memory, void*) { std::free(memory); };
        callbacks.output = [](Handle*, uint32_t id, const GeneratedTexture& texture, void* user) {
            Receiver& r = *static_cast<Receiver*>(user);
            int levels = texture.mipCount;
            // A mipCount of 0 stands for the full chain, so its levels are counted down to 1 x 1.
            // A 4 x 2 texture gives 4 x 2, 2 x 1 and 1 x 1, hence 3.
            if (levels == 0)
                for (int w = texture.width, h = texture.height; ; w = std::max(1, w / 2), h = std::max(1, h / 2))
                {
                    ++levels;
                    if (w == 1 && h == 1)
                        break;
                }
            const uint8_t* pixels = static_cast<const uint8_t*>(texture.pixels);
            // The pixels are copied before they are freed in the next statement, since this
            // callback takes over the memory. std::free fits because the allocate callback above
            // got it from aligned_alloc.
            r.outputs[id] = Delivered{ texture, std::vector<uint8_t>(pixels, pixels + ChainBytes(texture.width, texture.height, levels)) };
            std::free(texture.pixels);
        };
        callbacks.log = [](const char* line, void* user) { static_cast<Receiver*>(user)->log.push_back(line); };
        callbacks.user = &receiver;
        return callbacks;
    }

    // Owns one linker and its context. Its address is handed to the collision callback, so it has
    // to stay where it is for as long as the linker is used.
    struct Linked
    {
        LinkerContext* context = nullptr;
        LinkerHandle* linker = nullptr;
        std::vector<std::pair<uint32_t, uint32_t>> collisions;
        ~Linked()
        {
            // The linker was created from the context, so it goes first.
            ReleaseLinkerHandle(linker);
            ReleaseLinkerContext(context);
        }
    };

    // Returns void because the ASSERT macros need that. A failed ASSERT leaves only this helper,
    // and the calling test runs on.
    void StartLinker(Linked& linked)
    {
        ASSERT_EQ(kOK, CreateLinkerContext(&linked.context, kLinkedFormatVersion, kLinkerTarget));
        ASSERT_EQ(kOK, SetLinkerCallback(linked.context, kCallbackCollision, [](uint32_t kind, uint32_t oldId, uint32_t newId, void* user) {
            // Kind and old identifier share one number, which works while identifiers stay below
            // 1000. Dividing by 1000 gives the kind back.
            static_cast<Linked*>(user)->collisions.push_back({ kind * 1000 + oldId, newId });
        }, &linked));
        ASSERT_EQ(kOK, CreateLinkerHandle(&linked.linker, linked.context));
    }

    // Uses EXPECT rather than ASSERT because it returns a value, which a fatal assertion does not
    // allow.
    std::vector<uint8_t> LinkAll(const std::vector<uint8_t>& package)
    {
        Linked linked;
        StartLinker(linked);
        EXPECT_EQ(kOK, PushAssemblyMemory(linked.linker, package.data(), package.size()));
        const void* bytes = nullptr;
        size_t size = 0;
        EXPECT_EQ(kOK, Link(linked.linker, &bytes, &size));
        const uint8_t* b = static_cast<const uint8_t*>(bytes);
        // The linked bytes are copied out, so the result does not depend on the linker, which is
        // released on return.
        return std::vector<uint8_t>(b, b + size);
    }

    // Turns an identifier into the index that PushInput expects. The walk ends at the first index
    // the handle refuses, and ~0u means that no input has the identifier.
    uint32_t IndexOf(Handle* handle, uint32_t identifier)
    {
        InputDesc desc;
        for (uint32_t i = 0; GetInputDesc(handle, i, &desc) == kOK; ++i)
            if (desc.identifier == identifier)
                return i;
        return ~0u;
    }

    // Marks the first cores of the 32 entries as usable and the rest as idle. With a budget of 0
    // the render test expects the same work to pass that it expects to fail at 100000 bytes.
    HardwareResources Resources(int cores, uint32_t budget)
    {
        HardwareResources resources;
        for (int i = 0; i < 32; ++i)
            resources.cores[i] = i < cores ? kCoreUse : kCoreIdle;
        resources.memoryBudget = budget;
        return resources;
    }
}

TEST(ProceduralKitFormat, PackageRoundTripsAndEveryShortPrefixIsRefused)
{
    std::vector<uint8_t> bytes = SamplePackage();
    Package package;
    ASSERT_EQ(kOK, ReadPackage(bytes.data(), bytes.size(), package));
    ASSERT_EQ(2u, package.graphs.size());
    EXPECT_EQ("ice", package.graphs[0].prototype);
    // Writing what was read has to give back the same bytes, so the reader may not lose or
    // normalise anything.
    EXPECT_EQ(bytes, WritePackage(package));
    // Tries each cut from an empty buffer to one byte short, so a missing bounds check at any
    // field shows up with its length.
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_NE(kOK, ReadPackage(bytes.data(), length, package)) << length;
    // One byte too many is refused as well: the content has to end exactly where the buffer does.
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_NE(kOK, ReadPackage(longer.data(), longer.size(), package));
}

TEST(ProceduralKitFormat, BadGraphsAreRefusedWithTheirCode)
{
    struct Case
    {
        const char* name;
        void (*spoil)(Graph&);
        uint32_t code;
    };
    // Each entry breaks one thing in a fresh ice graph, so the code belongs to that fault alone.
    // For the cycle, node 0 becomes a copy of node 1 that takes node 1 as its source. The lambdas
    // capture nothing, which lets them convert to plain function pointers.
    const Case cases[] = {
        { "missing node", [](Graph& g) { g.nodes[1].refs[0] = 9; }, kErrorData },
        { "cycle", [](Graph& g) { g.nodes[0] = g.nodes[1]; g.nodes[0].refs[0] = 1; }, kErrorCycle },
        { "no $time", [](Graph& g) { g.inputs[2].name = "time"; }, kErrorData },
        { "NaN parameter", [](Graph& g) { g.nodes[1].params[0].value = std::nanf(""); }, kErrorValue },
        { "infinite default", [](Graph& g) { g.inputs[3].defaults[0] = INFINITY; }, kErrorValue },
        { "unknown kind", [](Graph& g) { g.nodes[0].kind = kNodeKindCount; }, kErrorData },
        { "input out of range", [](Graph& g) { g.nodes[0].params[0].input = 40; }, kErrorData },
        { "output of no node", [](Graph& g) { g.outputs[0].node = 4; }, kErrorData },
        { "reserved input type", [](Graph& g) { g.inputs[3].type = 6; }, kErrorData },
        { "image input in a noise", [](Graph& g) { g.inputs[3].type = kInputImage; }, kErrorData },
    };
    for (const Case& c : cases)
    {
        Package package;
        package.graphs = { IceGraph() };
        c.spoil(package.graphs[0]);
        // The writer does not check the graph, so the spoiled one reaches the reader as bytes and
        // the reader has to find the fault.
        std::vector<uint8_t> bytes = WritePackage(package);
        Package read;
        EXPECT_EQ(c.code, ReadPackage(bytes.data(), bytes.size(), read)) << c.name;
        // A refused package leaves no half-read graphs behind for a caller that ignores the code.
        EXPECT_TRUE(read.graphs.empty()) << c.name;
    }
    Package twice;
    twice.graphs = { IceGraph(), IceGraph() };
    // The second graph gets its own prototype name, so the repeated input and output identifiers
    // are what is left to refuse.
    twice.graphs[1].prototype = "ice2";
    std::vector<uint8_t> bytes = WritePackage(twice);
    Package read;
    EXPECT_EQ(kErrorData, ReadPackage(bytes.data(), bytes.size(), read)) << "identifiers are unique in a package";
}

TEST(ProceduralKitLinker, SecondPushRenumbersAndReportsEveryCollision)
{
    std::vector<uint8_t> package = SamplePackage();
    Linked linked;
    StartLinker(linked);
    ASSERT_EQ(kOK, PushAssemblyMemory(linked.linker, package.data(), package.size()));
    EXPECT_TRUE(linked.collisions.empty());
    ASSERT_EQ(kOK, PushAssemblyMemory(linked.linker, package.data(), package.size()));
    // Four outputs and seven inputs, each renumbered past the highest in use.
    ASSERT_EQ(11u, linked.collisions.size());
    // Outputs and inputs are numbered apart, so uniqueness is checked within each kind and an
    // output may share its new number with an input.
    std::set<uint32_t> outputsSeen, inputsSeen;
    for (auto [oldKey, newId] : linked.collisions)
    {
        uint32_t kind = oldKey / 1000;
        EXPECT_TRUE((kind == kCollisionOutput ? outputsSeen : inputsSeen).insert(newId).second);
        // New numbers have to lie above the highest of the sample package: 30 for outputs and 23
        // for inputs.
        EXPECT_GT(newId, kind == kCollisionOutput ? uint32_t(kBricksDiffuse) : uint32_t(kBricksTime));
    }
    // A key of 10 has kind 0 and old identifier 10, so the first collision reported is the first
    // ice output.
    EXPECT_EQ(kIceDiffuse, linked.collisions[0].first);

    LinkerContext* refused = nullptr;
    EXPECT_EQ(kErrorVersion, CreateLinkerContext(&refused, 0x10002, kLinkerTarget));
    EXPECT_EQ(nullptr, refused);
    EXPECT_EQ(kErrorArgument, SetLinkerCallback(linked.context, 3, nullptr, nullptr));
    const uint8_t junk[] = { 'O', 'P', 'K', 'G', 1, 0, 0, 0, 9 };
    EXPECT_NE(kOK, PushAssemblyMemory(linked.linker, junk, sizeof(junk)));
}

TEST(ProceduralKitLinker, ShuffledSelectedOutputsRenderAndConstantsLeaveTheInputs)
{
    // The argument is a base-2 logarithm: 4 gives the 16 x 16 images checked below.
    std::vector<uint8_t> package = SamplePackage(4);
    Linked linked;
    StartLinker(linked);
    ASSERT_EQ(kOK, PushAssemblyMemory(linked.linker, package.data(), package.size()));
    ShuffleDesc inverted;
    // All four channels read channel 0 of the height. The two floats are what 0 and 1 map to, so
    // the first three channels are inverted and the fourth is a plain copy: a height of 200
    // becomes 55, 55, 55 and 200.
    for (uint32_t c = 0; c < 4; ++c)
        inverted.channels[c] = ShuffleEntry{ kIceHeight, 0, c < 3 ? 1.0f : 0.0f, c < 3 ? 0.0f : 1.0f };
    inverted.useRanges = 1;
    uint32_t shuffledId = 0;
    ASSERT_EQ(kOK, ShuffleOutput(linked.linker, &shuffledId, 7, 0, kShuffleDescVersion, &inverted));
    EXPECT_GT(shuffledId, uint32_t(kBricksDiffuse));
    // The bricks output exists in the same package but belongs to the other graph, so the refusal
    // is about mixing graphs and not about an unknown identifier.
    ShuffleDesc stray = inverted;
    stray.channels[3].source = kBricksDiffuse;
    uint32_t unused = 0;
    EXPECT_EQ(kErrorNotFound, ShuffleOutput(linked.linker, &unused, 7, 0, kShuffleDescVersion, &stray)) << "channels of one graph only";
    EXPECT_EQ(kErrorVersion, ShuffleOutput(linked.linker, &unused, 7, 0, 1, &inverted));

    // The linker takes the identifier here, whereas the handle's PushInput takes an index. Fixing
    // an input has to come before Link for the linked result to lack it.
    const int32_t fixedSeed[4] = { 3, 0, 0, 0 };
    ASSERT_EQ(kOK, SetConstantInput(linked.linker, kIceSeed, fixedSeed));
    EXPECT_EQ(kErrorNotFound, SetConstantInput(linked.linker, 999, fixedSeed));
    // The selection is emptied first and the two outputs are then added one by one. Without this
    // step the diffuse output could stay selected and the refusal below would fail.
    ASSERT_EQ(kOK, SelectOutputs(linked.linker, kSelectNone, 0));
    ASSERT_EQ(kOK, SelectOutputs(linked.linker, kSelectOne, shuffledId));
    ASSERT_EQ(kOK, SelectOutputs(linked.linker, kSelectOne, kIceHeight));
    EXPECT_EQ(kErrorNotFound, SelectOutputs(linked.linker, kSelectOne, 999));
    const void* bytes = nullptr;
    size_t size = 0;
    ASSERT_EQ(kOK, Link(linked.linker, &bytes, &size));

    Receiver receiver;
    RenderContext* context = nullptr;
    ASSERT_EQ(kOK, CreateContext(&context, Callbacks(receiver)));
    Handle* handle = nullptr;
    // The handle is made from the linker's own bytes without a copy, so linked has to live longer
    // than the handle. It does, being declared earlier.
    ASSERT_EQ(kOK, CreateHandle(&handle, context, bytes, size));
    // Only the ice graph is linked; its fixed seed is no longer an input.
    EXPECT_EQ(~0u, IndexOf(handle, kIceSeed));
    EXPECT_EQ(~0u, IndexOf(handle, kBricksSize));
    EXPECT_NE(~0u, IndexOf(handle, kIceScale));
    const uint32_t ids[] = { shuffledId, kIceHeight };
    EXPECT_EQ(kErrorNotFound, PushOutputs(handle, kPushOutputs, std::vector<uint32_t>{ kIceDiffuse }.data(), 1)) << "not selected";
    ASSERT_EQ(kOK, PushOutputs(handle, kPushOutputs, ids, 2));
    ASSERT_EQ(kOK, Start(handle, 0));
    ASSERT_EQ(2u, receiver.outputs.size());
    const Delivered& height = receiver.outputs[kIceHeight];
    const Delivered& shuffled = receiver.outputs[shuffledId];
    EXPECT_EQ(16, height.texture.width);
    EXPECT_EQ(1, height.texture.mipCount);
    EXPECT_EQ(kFormatRGBA8, shuffled.texture.format[0]);
    EXPECT_EQ(0, shuffled.texture.mipCount) << "mipmaps 0 asks for the full chain";
    // The full chain of a 16 x 16 image has 5 levels, from 16 down to 1.
    EXPECT_EQ(ChainBytes(16, 16, 5), shuffled.bytes.size());
    // Compares the largest level only, which comes first in both buffers. The second buffer holds
    // smaller levels behind it.
    for (size_t p = 0; p < 16 * 16; ++p)
    {
        // The inverted channels may differ by one step from rounding. The fourth channel has the
        // range 0 to 1 and must match exactly.
        EXPECT_NEAR(255 - height.bytes[p * 4], shuffled.bytes[p * 4], 1) << p;
        EXPECT_EQ(height.bytes[p * 4], shuffled.bytes[p * 4 + 3]) << p;
    }
    ReleaseHandle(handle);
    ReleaseContext(context);
}

TEST(ProceduralKitRender, PixelsDoNotDependOnThreadsAndTheBudgetRefusesLargeWork)
{
    std::vector<uint8_t> linked = LinkAll(SamplePackage(6));
    std::vector<uint8_t> first;
    // The pass with one core stores its image in first, and the pass with four cores has to match
    // it byte for byte.
    for (int cores : { 1, 4 })
    {
        Receiver receiver;
        RenderContext* context = nullptr;
        ASSERT_EQ(kOK, CreateContext(&context, Callbacks(receiver)));
        Handle* handle = nullptr;
        ASSERT_EQ(kOK, CreateHandle(&handle, context, linked.data(), linked.size()));
        HardwareResources resources = Resources(cores, 0);
        ASSERT_EQ(kOK, SwitchHardwareResources(handle, 0, &resources));
        const uint32_t ids[] = { kIceDiffuse, kIceNormal };
        ASSERT_EQ(kOK, PushOutputs(handle, kPushOutputs, ids, 2));
        ASSERT_EQ(kOK, Start(handle, 0));
        ASSERT_EQ(2u, receiver.outputs.size());
        // Guards the comparison below: two blank images would be equal too, so the image must hold
        // more than 50 colours. Alpha is left out of the count.
        std::set<uint32_t> colours;
        const std::vector<uint8_t>& diffuse = receiver.outputs[kIceDiffuse].bytes;
        for (size_t p = 0; p + 4 <= diffuse.size(); p += 4)
            colours.insert(uint32_t(diffuse[p]) << 16 | uint32_t(diffuse[p + 1]) << 8 | diffuse[p + 2]);
        EXPECT_GT(colours.size(), 50u);
        if (first.empty())
            first = diffuse;
        else
            EXPECT_EQ(first, diffuse);
        EXPECT_EQ(1u, receiver.log.size());

        // 64 x 64 float images of four nodes do not fit in 100 kB.
        HardwareResources tight = Resources(cores, 100000);
        ASSERT_EQ(kOK, SwitchHardwareResources(handle, 0, &tight));
        ASSERT_EQ(kOK, PushOutputs(handle, kPushOutputs, ids, 2));
        // Drops what the first start delivered, so that an empty map afterwards proves the failed
        // start delivered nothing.
        receiver.outputs.clear();
        // Kept images shrink to the budget, so most of the work is redone and does not fit.
        EXPECT_EQ(kErrorMemory, Start(handle, 0));
        EXPECT_TRUE(receiver.outputs.empty());
        ReleaseHandle(handle);
        ReleaseContext(context);
    }
}

TEST(ProceduralKitRender, InputsAreCheckedBeforeTheyChangeAnything)
{
    std::vector<uint8_t> linked = LinkAll(SamplePackage(3));
    Receiver receiver;
    RenderContext* context = nullptr;
    ASSERT_EQ(kOK, CreateContext(&context, Callbacks(receiver)));
    Handle* handle = nullptr;
    ASSERT_EQ(kOK, CreateHandle(&handle, context, linked.data(), linked.size()));
    // PushInput works on indices, which depend on the linked package, so they are looked up by
    // identifier.
    uint32_t time = IndexOf(handle, kIceTime), size = IndexOf(handle, kIceSize);
    const float nan[4] = { std::nanf(""), 0, 0, 0 };
    EXPECT_EQ(kErrorValue, PushInput(handle, kPushValue, time, kInputFloat1, nan));
    // The same NaN is pushed under the wrong type. The answer names the type, so that fault is the
    // one reported when both are present.
    EXPECT_EQ(kErrorType, PushInput(handle, kPushValue, time, kInputInt1, nan));
    // A hint carries no value, so a null pointer is accepted here.
    EXPECT_EQ(kOK, PushInput(handle, kPushHint, time, kInputFloat1, nullptr));
    EXPECT_EQ(kErrorNotFound, PushInput(handle, kPushValue, 1000, kInputFloat1, nan));
    // Sizes are given as base-2 logarithms: 13 asks for 8192 texels a side. The push accepts them
    // and the limit is applied by Start.
    const int32_t huge[4] = { 13, 13, 0, 0 };
    ASSERT_EQ(kOK, PushInput(handle, kPushValue, size, kInputInt2, huge));
    const uint32_t ids[] = { kIceDiffuse };
    ASSERT_EQ(kOK, PushOutputs(handle, kPushOutputs, ids, 1));
    EXPECT_EQ(kErrorValue, Start(handle, 0)) << "outputs stop at 4096 texels";
    // 2 and 1 give 4 x 2 texels. The same handle renders after the failed start, so that failure
    // does not leave it unusable.
    const int32_t small[4] = { 2, 1, 0, 0 };
    ASSERT_EQ(kOK, PushInput(handle, kPushValue, size, kInputInt2, small));
    ASSERT_EQ(kOK, PushOutputs(handle, kPushOutputs, ids, 1));
    ASSERT_EQ(kOK, Start(handle, 0));
    EXPECT_EQ(4, receiver.outputs[kIceDiffuse].texture.width);
    EXPECT_EQ(2, receiver.outputs[kIceDiffuse].texture.height);
    InputDesc desc;
    // The two sample graphs have seven inputs with indices 0 to 6, so 7 is the first one past the
    // end.
    EXPECT_EQ(kErrorNotFound, GetInputDesc(handle, 7, &desc));
    HardwareResources bad = Resources(2, 0);
    // One core state that is neither use nor idle makes the whole description invalid, even though
    // the cores before it are fine.
    bad.cores[5] = 3;
    EXPECT_EQ(kErrorArgument, SwitchHardwareResources(handle, 0, &bad));
    ReleaseHandle(handle);
    ReleaseContext(context);
}
