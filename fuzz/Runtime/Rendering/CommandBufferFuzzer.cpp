// Fuzz target: arbitrary bytes run as a command buffer's stream on the null device. The world holds a
// two-pass material, a mesh and a render texture, made in the same order every run so that the
// seeds' instance IDs name them; one plug-in callback is registered.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Rendering/CommandStreamBuilder.h"
#include "Runtime/Rendering/RenderingCommandBuffer.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RegisterShadersClasses.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    // Two passes make pass indices 0 and 1 valid; the seeds use pass 1 in an indirect draw and in
    // a blit.
    const char kShader[] =
        "Shader \"Fuzz/TwoPass\" { Properties { _MainTex (\"Tex\", 2D) = \"white\" {} } SubShader {\n"
        "  Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }\n"
        "  Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";

    // One buffer serves every input, so its stream is replaced and its temporaries are released on
    // each run.
    RenderingCommandBuffer* s_Buffer = nullptr;
    // Instance IDs, not pointers, because the commands name objects by ID. They stay 0 until
    // MakeWorld has run.
    int32_t s_Material = 0;
    int32_t s_Mesh = 0;
    int32_t s_Texture = 0;

    // Does nothing; it exists so that the plug-in event command has a registered function to name.
    void PluginEvent(int32_t) {}

    // Handed to StartClassFuzzing. MakeWorld produces shaders, meshes and render textures by class
    // ID, so their classes must be registered first.
    void RegisterClasses(ClassRegistry& registry)
    {
        RegisterShadersClasses(registry);
        RegisterMeshClasses(registry);
        RegisterTextureClass(registry);
        RegisterRenderTextureClass(registry);
    }

    // The objects are kept for the whole process. Add a new one after the existing ones, or the
    // IDs in stored seeds may name something else.
    void MakeWorld()
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
        // The script is set before the material is created from the shader, so the material finds
        // the passes and properties in place.
        shader->SetScript(kShader);
        s_Material = Orvix::Material::CreateMaterial(shader, 0)->GetInstanceID();
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
        const Vector3f positions[3] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) };
        mesh->SetVertices(positions, 3);
        // Submesh 0 has to exist before SetTriangles fills it.
        mesh->SetSubMeshCount(1, false);
        const uint16_t triangle[3] = { 0, 1, 2 };
        // The 16-bit flag has to match the uint16_t array, since the indices are passed with a
        // count and no other sign of their width.
        mesh->SetTriangles(triangle, 3, 0, kMeshTriangles, Mesh::kIndicesAre16Bit);
        s_Mesh = mesh->GetInstanceID();
        RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateNormal));
        // The size is set after Reset, which would otherwise put defaults over it, and before the
        // wake-up, which works from it. 32 stays under the 256 limit set at startup.
        texture->Reset();
        texture->SetWidth(32);
        texture->SetHeight(32);
        texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        s_Texture = texture->GetInstanceID();
    }

    void WriteCommandBufferSeeds(FuzzSeedWriter& writer)
    {
        // Three ways to name a target, each filling its own field: an object's instance ID, the
        // name of a temporary, and a built-in target.
        RenderTargetIdentifier texture;
        texture.instanceID = s_Texture;
        RenderTargetIdentifier temporary;
        temporary.nameID = MakePropertyName("_Temp").index;
        RenderTargetIdentifier active;
        active.builtinType = kBuiltinRTCurrentActive;
        const float color[4] = { 0.25f, 0.5f, 0.75f, 1.0f };
        ShaderPropertyBlock properties;
        properties.AddFloat(MakePropertyName("_Glow"), 0.5f);
        const float tint[4] = { 1, 0, 0, 1 };
        properties.AddVector(MakePropertyName("_Tint"), tint);

        // The first stream covers clearing and the draw commands, with and without a property
        // block.
        RenderingCommandBuffer::Stream draws;
        CommandStreamBuilder d(draws);
        d.SetRenderTarget(texture);
        d.ClearRenderTarget(7, color, 1.0f, 0);
        d.DrawMesh(Matrix4x4f(), s_Mesh, s_Material, 0, -1, &properties);
        d.DrawProcedural(Matrix4x4f(), s_Material, 0, 0, 3, 1, &properties);
        d.DrawProceduralIndirect(Matrix4x4f(), s_Material, 1, 0, 1, 0, nullptr);
        d.DrawRenderer(s_Mesh, s_Material, 0, -1);
        writer.Add("draws", std::vector<uint8_t>(draws.begin(), draws.end()));

        RenderingCommandBuffer::Stream targets;
        CommandStreamBuilder t(targets);
        // Takes the temporary under its name first, so the commands that follow can find it.
        t.GetTemporaryRT(temporary.nameID, 16, 16, 24, 0, 1, 0, 1);
        t.SetRenderTarget(temporary);
        const RenderTargetIdentifier colors[2] = { temporary, texture };
        // Two colour targets of unequal size, the 16x16 temporary and the 32x32 texture, with the
        // temporary given again as depth. The count has to match the array.
        t.SetRenderTarget(2, colors, temporary);
        t.Blit(texture, temporary);
        // Pass 1 is the second pass of kShader, drawn into whatever target is active.
        t.Blit(temporary, active, s_Material, 1);
        t.SetGlobalTexture(MakePropertyName("_Grab").index, temporary);
        t.ReleaseTemporaryRT(temporary.nameID);
        // The second release is deliberate: by now the name no longer has a temporary behind it.
        t.ReleaseTemporaryRT(temporary.nameID);
        writer.Add("targets", std::vector<uint8_t>(targets.begin(), targets.end()));

        RenderingCommandBuffer::Stream globals;
        CommandStreamBuilder g(globals);
        g.SetGlobalFloat(MakePropertyName("_Time2").index, 2.0f);
        g.SetGlobalVector(MakePropertyName("_Tint").index, color);
        g.SetGlobalMatrix(MakePropertyName("_Matrix").index, Matrix4x4f());
        // Uses the same function that startup registers, so the seed gets as far as the call.
        g.IssuePluginEvent(&PluginEvent, 3);
        // A bare command number with nothing after it. It comes last so that the commands before
        // it run whatever the reader makes of this one.
        g.Command(15);
        writer.Add("globals-and-unknown", std::vector<uint8_t>(globals.begin(), globals.end()));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Startup order matters: classes, then the device and its capabilities, then the property
    // names and shader runtime, then the world, and last the seeds that refer to it.
    StartClassFuzzing(&RegisterClasses);
    CreateTextureIDMap();
    SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
    // Render textures are switched on by hand here, ahead of MakeWorld, which wakes one.
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = true;
    caps.npotRenderTextures = 2;
    // Small targets keep arbitrary temporary sizes cheap.
    caps.maxRenderTextureSize = 256;
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = true;
    // MakeWorld parses a shader with a named property and the seeds call MakePropertyName, so the
    // name registry has to be up before both.
    InitializePropertyNames();
    PassForge::StartShaderRuntimeStep();
    PassForge::InitializeRuntime();
    RenderBufferManager::InitializeClass();
    RegisterNativePluginRenderEvent(&PluginEvent);
    MakeWorld();
    s_Buffer = RenderingCommandBuffer::Create("Fuzz");
    // The seeds store the IDs that MakeWorld fills in; written any earlier, they would name object
    // 0.
    WriteFuzzSeedsIfAsked(argc, argv, WriteCommandBufferSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exactly the input's length on the heap, so a read past the stream is reported.
    RenderingCommandBuffer::Stream& stream = s_Buffer->GetStream();
    // assign alone would keep the capacity of a longer earlier input, and a short overrun would
    // then land in memory the stream still owns. An empty input is run as an empty stream.
    stream.assign(data, data + size);
    stream.shrink_to_fit();
    // A fresh global sheet per input: arbitrary names would otherwise pile up in it.
    ShaderPassContext context;
    s_Buffer->Execute(DrawContext{ GetGfxDevice(), nullptr }, context);
    // An arbitrary stream can take a temporary and end without giving it back, so leftovers are
    // released here.
    s_Buffer->ReleaseTemporaries();
    // The last command may have left any target active, so it is reset before the pool is
    // collected and the next input starts from the same state.
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    // Comes after the release above, which is what makes the temporaries' buffers free to collect;
    // without it they would build up from input to input.
    GetRenderBufferManager().GarbageCollect(0);
    ClearLogMessagesOnce();
    return 0;
}
