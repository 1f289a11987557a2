// Fuzz target: the image from damaged data and odd geometry. Kind 0 reads the image's stored
// settings through the script field reader from arbitrary bytes, then the after-load repair must
// leave the fill origin in its method's range and the amount within 0..1. Kind 1 builds a sliced,
// tiled or filled image over an arbitrary rect, sprite size, border and pixels per unit: the build
// must end, hold fewer than 65000 vertices and no vertex that is not finite while its inputs are.
//   input: 1 byte kind, then for kind 0 the stream; for kind 1 floats: width, height, sprite
//   pixels per unit, four borders, fill amount; bytes: sprite width, sprite height, mode, method.
//   The build goes through the builder into the work mesh and the image's canvas renderer.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/Tarmic/TarmicException.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/Tarmic/TransferScriptFields.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UIModule.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/UI/Graphics/Image.h"
#include "fuzz/Runtime/ScriptAPI/ScriptFuzzStartup.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"

namespace
{
    namespace Script = OrvixEngine;
    using Script::UI::Image;

    // Makes the script fields of one image the root object of a transfer. StoredSettings writes
    // through it and ReadSettings reads through it, with the same class and type string.
    struct Root
    {
        // Borrowed, and set by both users before TransferRoot. It has to be an Image, because
        // Transfer always passes Image::Class().
        ScriptingObjectPtr instance = nullptr;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TransferScriptFields(transfer, instance, Image::Class(), nullptr);
        }
        static const char* GetTypeString() { return "Script"; }
    };

    // A forward cursor over the fuzzer's bytes. It owns nothing, so the input must outlive it.
    struct ByteSource
    {
        const uint8_t* data;
        size_t left;

        template<class T>
        T Next()
        {
            // Input that runs out reads as zero bytes instead of failing: with 2 bytes left, a
            // float takes them as its first two bytes and zeros for the rest, and later calls
            // return 0. Build therefore always gets a full set of parameters. T has to be
            // trivially copyable, as its bytes are overwritten directly.
            T value{};
            const size_t n = left < sizeof(T) ? left : sizeof(T);
            std::memcpy(static_cast<void*>(&value), data, n);
            data += n;
            left -= n;
            return value;
        }
    };

    // Built once by Initialize and shared by all inputs. What one input leaves on s_Image is seen
    // by the next, which is why ReadSettings and Build drop their references at the end.
    TarmicManager* s_Manager = nullptr;
    TarmicScript* s_Script = nullptr;
    GameObject* s_Object = nullptr;
    Image* s_Image = nullptr;

    void Initialize()
    {
        InitializeSerializeFuzzing();
        ClassRegistry& registry = StartScriptRuntimeForFuzzing();
        ::UI::RegisterUIClasses(registry);
        RegisterTextureClass(registry);
        RegisterTexture2DClass(registry);
        RegisterSpriteClass(registry);
        // Comes after the registrations above, so that the UI, texture and sprite classes are in
        // the tables too.
        registry.BuildClassTables();
        SetupMessageHandlerTables();
        CreateTextureIDMap();
        SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
        ResetGraphicsCaps();
        s_Manager = new TarmicManager(kMemBaseObject);
        s_Manager->GetAssemblyNames() = { "OrvixEngine.dll", "OrvixEngine.UI.dll" };
        s_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerInContext(kTarmicManagerSlot, s_Manager);
        s_Script = CreateTarmicScriptForClass(const_cast<TarmicClass*>(Image::Class()));
        s_Object = CreateGameObject("image", "RectTransform", "CanvasRenderer", nullptr);
        // Deactivated before the behaviour is attached; Build calls the geometry step itself and
        // does not wait for a canvas pass.
        s_Object->SetActive(false);
        TarmicBehaviour& behaviour = *static_cast<TarmicBehaviour*>(AddComponent(*s_Object, TarmicBehaviour::kClassID, nullptr, nullptr));
        behaviour.SetScript(s_Script);
        behaviour.SetEnabled(true);
        s_Image = static_cast<Image*>(static_cast<TarmicObject*>(behaviour.GetInstance()));
        if (s_Image == nullptr)
            std::abort();
    }

    // Changes the shared image and leaves the values on it. Origin 3 is the highest that
    // ReadSettings accepts for a radial method, and 0.7 lies within 0..1, so the seed describes
    // settings that already keep the rules.
    std::vector<uint8_t> StoredSettings()
    {
        Root root;
        root.instance = static_cast<ScriptingObjectPtr>(static_cast<TarmicObject*>(s_Image));
        s_Image->m_DrawMode = Script::UI::ImageDrawMode::Filled;
        s_Image->m_FillMethod = Script::UI::ImageFillMethod::FillRadial180;
        s_Image->m_FillOrigin = 3;
        s_Image->m_FillAmount = 0.7f;
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        transfer.SetupWrite(0, 0, 0).InitWrite(sink);
        transfer.TransferRoot(root, Root::GetTypeString());
        transfer.GetCachedWriter().CompleteWriting();
        return CollectWrittenBytes(sink);
    }

    void WriteImageSeeds(FuzzSeedWriter& writer)
    {
        std::vector<uint8_t> read = { 0 };
        const std::vector<uint8_t> stream = StoredSettings();
        read.insert(read.end(), stream.begin(), stream.end());
        writer.Add("stored-settings", read);
        std::vector<uint8_t> build = { 1 };
        // In the order Build reads them: an 80 by 32 rect, 100 pixels per unit, four borders of 8
        // and a fill amount of 0.6. The raw float bytes are what Next copies back.
        const float floats[] = { 80.0f, 32.0f, 100.0f, 8.0f, 8.0f, 8.0f, 8.0f, 0.6f };
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(floats);
        build.insert(build.end(), raw, raw + sizeof(floats));
        // Build turns these into a 33 by 33 sprite (1 + 32 % 64), draw mode 1 + 2 % 3 = 3, fill
        // method 4 % 5 = 4 and origin 4 / 5 % 4 = 0.
        for (uint8_t b : { 32, 32, 2, 4 })
            build.push_back(b);
        writer.Add("tiled-build", build);
    }

    void ReadSettings(const uint8_t* data, size_t size)
    {
        FuzzCachedBlocks blocks(data, size, 64);
        Root root;
        root.instance = static_cast<ScriptingObjectPtr>(static_cast<TarmicObject*>(s_Image));
        BinaryReadTransfer transfer;
        transfer.SetupRead(kReadWriteFromSerializedFile, kMemBaseObject).InitRead(blocks.Cacher(), 0, size);
        transfer.TransferRoot(root, Root::GetTypeString());
        transfer.GetCachedReader().End();
        // The transfer stores whatever numbers the stream held, so the repair has to run before
        // the checks below read them.
        s_Image->OnAfterDeserialize();
        const int32_t origin = s_Image->get_fillOrigin();
        const Script::UI::ImageFillMethod method = s_Image->get_fillMethod();
        const bool straight = method == Script::UI::ImageFillMethod::FillHorizontal || method == Script::UI::ImageFillMethod::FillVertical;
        // Horizontal and vertical fills have two origins, the other methods four: origin 3 passes
        // for a radial fill and aborts for a horizontal one.
        if (origin < 0 || origin > (straight ? 1 : 3))
            std::abort();
        const float amount = s_Image->get_fillAmount();
        // Written as a negated range so that NaN, which fails both comparisons, aborts as well.
        if (!(amount >= 0.0f && amount <= 1.0f))
            std::abort();
        // The image outlives this input, so references taken from the stream must not reach a
        // later build.
        s_Image->m_Sprite = nullptr;
        s_Image->m_OverrideSprite = nullptr;
        s_Image->m_Material = nullptr;
        // The field reader stores a damaged bool's byte as it is (left to the reader); the builds
        // below start from plain flags.
        for (bool* flag : { &s_Image->m_PreserveAspect, &s_Image->m_FillCenter, &s_Image->m_FillClockwise, &s_Image->m_MaskingEnabled })
            std::memset(flag, 0, sizeof(bool));
    }

    void Build(ByteSource& source)
    {
        const float width = source.Next<float>();
        const float height = source.Next<float>();
        const float pixelsPerUnit = source.Next<float>();
        const Script::Vector4 border = Script::Vector4::Make(source.Next<float>(), source.Next<float>(), source.Next<float>(), source.Next<float>());
        const float amount = source.Next<float>();
        // Gives 1 to 64 and never an empty texture: byte 63 gives 64, byte 64 gives 1.
        const int32_t spriteWidth = 1 + source.Next<uint8_t>() % 64;
        const int32_t spriteHeight = 1 + source.Next<uint8_t>() % 64;
        const uint8_t mode = source.Next<uint8_t>();
        const uint8_t method = source.Next<uint8_t>();

        Script::Texture2D* texture = Script::Texture2D::New(spriteWidth, spriteHeight);
        Script::Sprite* sprite = Script::Sprite::Create(texture, Script::Rect::Make(0.0f, 0.0f, float(spriteWidth), float(spriteHeight)),
            Script::Vector2::Make(0.5f, 0.5f));
        // Stored data can hold what creating a sprite refuses.
        ::Sprite* native = static_cast<::Sprite*>(sprite->m_CachedPtr);
        // Initializes the native sprite again in place, keeping its rect but taking the raw pixels
        // per unit and borders from the input.
        native->Initialize(static_cast<::Texture2D*>(texture->m_CachedPtr), native->GetRect(), Vector2f(0.5f, 0.5f), pixelsPerUnit, 0, 0,
            Vector4f(border.x, border.y, border.z, border.w));
        s_Image->m_Sprite = sprite;
        // Yields 1 to 3, so mode 0 is never built.
        s_Image->m_DrawMode = static_cast<Script::UI::ImageDrawMode>(1 + mode % 3);
        s_Image->m_FillMethod = static_cast<Script::UI::ImageFillMethod>(method % 5);
        // One byte carries both method and origin: 13 gives method 3 and origin 2. The origin can
        // be too high for a straight fill and the amount can be any float, so OnAfterDeserialize
        // runs before the build.
        s_Image->m_FillOrigin = method / 5 % 4;
        s_Image->m_FillAmount = amount;
        s_Image->OnAfterDeserialize();
        s_Image->get_rectTransform()->SetSizeDelta(Script::Vector2::Make(width, height));

        // As the graphic pass builds it: a rect of negative size gives an empty mesh.
        Script::UI::VertexHelper* builder = Script::UI::Graphic::get_sharedVertexHelper();
        // The builder is shared, so the vertices are still in it after the call and can be counted
        // and checked here.
        s_Image->ApplyGeometry();
        if (builder->VertexCount() >= Script::UI::VertexHelper::kVertexLimit)
            std::abort();
        // Past these sizes plain float arithmetic overflows; below them every vertex must be finite.
        auto moderate = [](float v) { return std::fabs(v) < 1e6f; };
        // NaN and infinity fail the comparison and switch the vertex check off. Pixels per unit
        // and fill amount are not part of the condition: whatever they hold, moderate sizes and
        // borders must give finite positions.
        const bool finiteInput = moderate(width) && moderate(height) && moderate(border.x) && moderate(border.y) && moderate(border.z) &&
            moderate(border.w);
        Script::UIVertex vertex = {};
        for (int32_t i = 0; finiteInput && i < builder->VertexCount(); ++i)
        {
            builder->GetVertex(vertex, i);
            if (!std::isfinite(vertex.position.x) || !std::isfinite(vertex.position.y))
                std::abort();
        }
        builder->Clear();
        // The image lets go of the sprite before the sprite is destroyed, and the sprite goes
        // before the texture it was initialized with.
        s_Image->m_Sprite = nullptr;
        DestroySingleObject(native);
        DestroySingleObject(static_cast<::Texture2D*>(texture->m_CachedPtr));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Initialize();
    // Needs the image from Initialize, since the first seed is written from it.
    WriteFuzzSeedsIfAsked(argc, argv, WriteImageSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // A script exception is an accepted outcome for damaged data and ends only this input. The
    // checks use std::abort, which is no exception, so they still stop the process.
    TarmicObject* failure = Tarmic::CatchAtBoundary([&] {
        if (data[0] == 0)
            ReadSettings(data + 1, size - 1);
        else
        {
            ByteSource source{ data + 1, size - 1 };
            Build(source);
        }
    });
    (void)failure;
    return 0;
}
