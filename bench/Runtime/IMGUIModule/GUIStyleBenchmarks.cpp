// GUI styles beside what they draw and measure with, in one run, on the null device with a bitmap
// font of 95 characters: GUIStyle::Draw of a nine-slice button with an 8-character label from a warm
// generator cache, its draw list drawn on the device, beside the same background drawn with one DrawGUITexture and the cached glyph
// mesh with one DrawMeshImmediate; and CalcSize of a 20-character label with a warm cache, beside
// the text module's cached-generator query alone.
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "Runtime/Camera/ImmediateMeshDrawing.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUIModule/DrawGUITexture.h"
#include "Runtime/IMGUIModule/GUIClipMaterial.h"
#include "Runtime/IMGUIModule/GUIContent.h"
#include "Runtime/IMGUIModule/GUIDrawList.h"
#include "Runtime/IMGUIModule/GUIEventTypes.h"
#include "Runtime/IMGUIModule/GUIStyleDrawing.h"
#include "Runtime/IMGUIModule/IMGUIState.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/GUIRepaintRendering.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Vertex/VertexFormat.h"
#include "tools/DataWriter/ToolClassRegistration.h"

using Orvix::Material;
using TextRenderingPrivate::Font;
using TextRenderingPrivate::TextMeshGenerator;

namespace
{
    int SilentConsole(LogType, const char*, va_list)
    {
        return 0;
    }

    // Both are filled in by StyleWorld's constructor and handed out by Lookup.
    Shader* s_ClipShader = nullptr;
    Shader* s_TextShader = nullptr;
    // Resolves the two GUI shaders by exact name and ignores the class number. Any other name
    // gives null.
    Object* Lookup(int32_t, const char* name)
    {
        if (std::strcmp(name, "Internal-GUITextureClip.shader") == 0)
            return s_ClipShader;
        return std::strcmp(name, "Internal-GUITextureClipText.shader") == 0 ? s_TextShader : nullptr;
    }

    Shader* MakeShader(const char* name)
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
        shader->SetName(name);
        // The source text is found under the same name the shader is given, so the name must be
        // one that FindBuiltinShaderText knows.
        shader->SetScript(FindBuiltinShaderText(name));
        return shader;
    }

    GUIContent Content(const char* text)
    {
        GUIContent content;
        // Each char becomes one 16-bit unit with no decoding, so the text has to be plain ASCII.
        // Where char is signed, a byte such as 0xE9 would widen to 0xFFE9.
        for (const char* c = text; *c != 0; ++c)
            content.m_Text.push_back(uint16_t(*c));
        return content;
    }

    // The device, the shaders, the white texture, a 16x16 background, the text module and a font
    // whose printable ASCII characters are 9 points wide on a 16-point line.
    struct StyleWorld
    {
        // SetITextRendering receives this member's address, so the StyleWorld has to live as long
        // as anything may ask for the text module.
        TextRenderingPrivate::TextRenderingModule text;
        NullGfxDevice* device = nullptr;
        Texture2D* background = nullptr;
        Font* font = nullptr;
        GUIStyle button;
        GUIStyle label;

        StyleWorld()
        {
            SetConsolePrintHook(&SilentConsole);
            // The set-up steps build on one another: classes are registered before Object::Produce
            // makes any of them, and the device is set before textures and shaders are created.
            RegisterEngineClassesForTools();
            InitializePropertyNames();
            InitBuiltinShaderParamNames();
            PassForge::StartShaderRuntimeStep();
            PassForge::InitializeRuntime();
            CreateTextureIDMap();
            device = ORVIX_NEW(NullGfxDevice, kMemGfxDevice)();
            SetGfxDevice(device);
            InitBuiltinTextures();
            s_ClipShader = MakeShader("Internal-GUITextureClip.shader");
            s_TextShader = MakeShader("Internal-GUITextureClipText.shader");
            // Installed after both shaders exist, so from its first use Lookup has them to return.
            SetBuiltinShaderLookup(&Lookup);
            SetITextRendering(&text);

            background = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
            background->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            background->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, -1, 0);
            background->UpdateImageDataDontTouchMipmap();

            font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemFont, kCreateNormal));
            font->Reset();
            font->m_FontSize = 16;
            font->m_LineSpacing = 16.0f;
            // Codes 32 to 126, the 95 printable ASCII characters.
            for (uint32_t c = 32; c < 127; ++c)
            {
                TextRenderingPrivate::CharacterInfo info;
                info.index = c;
                // The atlas is a 16 by 16 grid of cells indexed by character code. 'A' is 65, so
                // it sits in column 1, row 4, at (0.0625, 0.25), and each cell covers 16 pixels of
                // the 256-pixel texture.
                info.uv = Rectf(float(c % 16) / 16.0f, float(c / 16) / 16.0f, 1.0f / 16.0f, 1.0f / 16.0f);
                // The height is negative: the rectangle runs from 0 to -13. With a width of 9, the
                // 8 characters of "Continue" add up to 72 points.
                info.vert = Rectf(0.0f, 0.0f, 9.0f, -13.0f);
                info.width = 9.0f;
                font->m_CharacterRects.push_back(info);
            }
            // Has to follow the loop, since the caches are rebuilt from the character list just
            // filled.
            font->RebuildCharacterCaches();
            // The atlas gets a size and a format but no glyph image, because the benchmarks
            // measure calls on the null device and not pixels.
            Texture2D* atlas = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
            atlas->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            atlas->InitTexture(256, 256, kTexFormatAlpha8, 0, 1, -1, 0);
            font->m_Texture = PPtr<Texture>(atlas);

            button.m_Font.m_InstanceID = font->GetInstanceID();
            // Every state shares one background, so the button draws the same texture whichever
            // state GUIStyle::Draw picks.
            for (GUIStyleState& state : button.m_States)
                state.m_Background.m_InstanceID = background->GetInstanceID();
            // The direct benchmark passes the same four 4s to DrawGUITexture by hand, so a change
            // here must be repeated there.
            button.m_Border = RectOffset{ 4, 4, 4, 4 };
            button.m_Padding = RectOffset{ 6, 6, 3, 3 };
            button.m_Alignment = 4;
            // The label copies the font, backgrounds, border and padding set above, then differs
            // in alignment alone.
            label = button;
            label.m_Alignment = 0;

            IMGUIState& state = GetIMGUIState();
            InputEvent& event = state.GetCurrentEvent();
            // The current event is made a repaint before the clip stack begins with it, and it
            // stays so for all the benchmarks, which never change it.
            event.type = kGUIEventRepaint;
            state.m_ClipStack.Begin(event);
            // The console is silenced during set-up only; messages logged by the benchmarks
            // themselves go the normal way.
            SetConsolePrintHook(nullptr);
        }
    };

    StyleWorld& World()
    {
        // Built by whichever benchmark runs first, before its timed loop, and then shared by all.
        // It is never deleted, so the pointers given to global state, the text module's among
        // them, stay valid until the process ends.
        static StyleWorld* s_World = new StyleWorld();
        return *s_World;
    }

    const Rectf kButtonRect(20.0f, 20.0f, 120.0f, 30.0f);
    // The position, colour and first texture coordinate channels, passed to DrawMeshImmediate for
    // the glyph mesh.
    constexpr uint32_t kTextChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

    void BM_GUIStyleDrawButton_Orvix(benchmark::State& state)
    {
        StyleWorld& world = World();
        IMGUIState& gui = GetIMGUIState();
        const GUIContent content = Content("Continue");
        GUIDrawList draws;
        // While this object lives, what GUIStyle::Draw emits is collected in the draw list, which
        // DrawGUIRepaint then plays on the device.
        GUIDrawRecording recording(draws);
        // An untimed draw that puts the label's generator into the cache. What it recorded is
        // thrown away by the first Clear in the loop.
        world.button.Draw(gui, kButtonRect, content, false, false, false, false);
        for (auto _ : state)
        {
            // Without this the list would grow by one button per iteration, and each repaint would
            // draw all the earlier ones again.
            draws.Clear();
            world.button.Draw(gui, kButtonRect, content, false, false, false, false);
            DrawGUIRepaint(*world.device, draws);
            world.device->RecycleDynamicVBO();
        }
        state.SetItemsProcessed(state.iterations());
    }
    BENCHMARK(BM_GUIStyleDrawButton_Orvix);

    // The same background and the same cached glyph mesh, each drawn once through its material.
    void BM_GUIStyleDrawButton_Direct(benchmark::State& state)
    {
        StyleWorld& world = World();
        IMGUIState& gui = GetIMGUIState();
        const GUIContent content = Content("Continue");
        const Rectf contentRect = world.button.m_Padding.Remove(kButtonRect);
        // Requested once outside the loop, so the cache lookup is not part of this figure. The
        // pointer is held throughout, and the loop makes no further generator requests.
        TextMeshGenerator* generator =
            RequestGUIStyleGenerator(world.button, gui, contentRect, content, ColorRGBA32(0, 0, 0, 255));
        Material* clip = GetGUIClipMaterial();
        Material* text = GetGUITextMaterial();
        // The loop uses all of these without checking, so a missing one skips the benchmark here.
        if (generator == nullptr || generator->GetMesh() == nullptr || clip == nullptr || text == nullptr)
        {
            state.SkipWithError("no generator or material");
            return;
        }
        Mesh& mesh = *generator->GetMesh();
        for (auto _ : state)
        {
            // The texture is set again on each pass, so the cost of changing material properties
            // is part of the measurement. The background comes first and the text is drawn over
            // it.
            SetGUITextureProperties(*clip, world.background);
            DrawGUITexture(*world.device, kButtonRect, world.background, Rectf(0.0f, 0.0f, 1.0f, 1.0f), 4, 4, 4, 4, ColorRGBA32(255, 255, 255, 255), clip);
            SetGUITextureProperties(*text, world.font->GetTexture());
            const VertexChannelBindings* channels = text->SetPass(0, GetDefaultPassContext(), 0);
            // SetPass can return null, and the glyph mesh is then left out of that iteration.
            if (channels != nullptr)
                DrawMeshImmediate(*world.device, *channels, mesh, kTextChannels);
            world.device->RecycleDynamicVBO();
        }
        state.SetItemsProcessed(state.iterations());
    }
    BENCHMARK(BM_GUIStyleDrawButton_Direct);

    // Twenty characters, spaces included; the terminating zero ends the loop in Content and is not
    // copied.
    const char kTwentyCharacters[] = "Skate to the blue 20";

    void BM_GUIStyleCalcSize_Orvix(benchmark::State& state)
    {
        StyleWorld& world = World();
        IMGUIState& gui = GetIMGUIState();
        const GUIContent content = Content(kTwentyCharacters);
        // There is no separate warm-up: if the generator is not cached yet, the first iteration
        // builds it and the later ones find it.
        for (auto _ : state)
            benchmark::DoNotOptimize(world.label.CalcSize(gui, content));
        state.SetItemsProcessed(state.iterations());
    }
    BENCHMARK(BM_GUIStyleCalcSize_Orvix);

    // The query CalcSize makes, asked of the text module directly.
    void BM_GUIStyleCalcSize_TextModule(benchmark::State& state)
    {
        StyleWorld& world = World();
        const GUIContent content = Content(kTwentyCharacters);
        TextRendering::ITextRendering& text = world.text;
        for (auto _ : state)
        {
            // These arguments have to stay in step with the ones CalcSize uses. A different value
            // would ask for another generator, and the two figures would no longer compare the
            // same query.
            TextMeshGenerator* generator = text.GetGenerator(content.m_Text.data(), int32_t(content.m_Text.size()), world.font, 0, 3, 0.0f,
                16.0f, 1.0f, true, true, ColorRGBA32::FromUInt32(kGUIMeasureColor), 1.0f, 0, 0);
            // The width is read so that the query's result is used; a null generator counts as 0.
            benchmark::DoNotOptimize(generator != nullptr ? generator->GetRect().width : 0.0f);
        }
        state.SetItemsProcessed(state.iterations());
    }
    BENCHMARK(BM_GUIStyleCalcSize_TextModule);
}
