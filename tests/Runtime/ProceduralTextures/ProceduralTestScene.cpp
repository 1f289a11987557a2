/*
 * Builds a small engine around each test and takes it down again. SetUp points the home and cache
 * folders at temporary ones, registers the classes, installs the recording device and starts the
 * procedural system; TearDown undoes this roughly in reverse. MakeIceMaterial turns a data record
 * into a woken material with two textures, and Finish then drives the system until the work is
 * done. What the kit computes reaches the tests through a static log that a callback fills and
 * TakeKitLog empties, while uploads are kept by the device.
 */
#include "tests/Runtime/ProceduralTextures/ProceduralTestScene.h"

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ProceduralTextures/ProceduralArchive.h"
#include "Runtime/ProceduralTextures/ProceduralMaterial.h"
#include "Runtime/ProceduralTextures/ProceduralSystem.h"
#include "Runtime/ProceduralTextures/ProceduralTexture.h"
#include "Runtime/ProceduralTextures/ProceduralTexturesSetup.h"
#include "Runtime/Streams/DownloadCache.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Platform/ProceduralKit/ProceduralKitTestData.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"

using namespace ProceduralKitTestData;

namespace
{
    // Guards the log, so that the observer may add lines from another thread while a test takes
    // them.
    std::mutex s_KitLogMutex;
    std::vector<std::string> s_KitLog;

    void RecordKitLine(const char* line)
    {
        std::lock_guard<std::mutex> lock(s_KitLogMutex);
        s_KitLog.push_back(line);
    }

    // Every input made here alters both outputs, so a change to any of them concerns the diffuse
    // and the normal texture alike.
    ProceduralInput Input(const char* name, int32_t internalType, uint32_t identifier, uint32_t index, float x, float y = 0.0f)
    {
        return MakeRecordInput(name, internalType, identifier, index, x, y, { kIceDiffuse, kIceNormal });
    }
}

void ProceduralRecordingDevice::UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize, int32_t width,
    int32_t height, int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t usage, int32_t colorSpace)
{
    RecordingGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags, usage, colorSpace);
    // Copies the bytes, since the caller's buffer need not outlive the call.
    uploads.push_back(RecordedUpload{ int32_t(texture), width, height, format, mipCount, dataSize, std::vector<uint8_t>(data, data + dataSize) });
}

ProceduralInput MakeRecordInput(const char* name, int32_t internalType, uint32_t identifier, uint32_t index, float x, float y,
    std::set<uint32_t> altered)
{
    ProceduralInput input;
    input.name = name;
    input.internalType = internalType;
    input.internalIdentifier = identifier;
    input.internalIndex = index;
    input.value.scalar[0] = x;
    input.value.scalar[1] = y;
    input.alteredTexturesUID = std::move(altered);
    return input;
}

ProceduralOutputDesc MakeRecordOutput(uint32_t storedID, int32_t type, int32_t texture)
{
    ProceduralOutputDesc output;
    output.textureInstanceID = texture;
    output.type = type;
    output.format = 1;
    output.deviceFormat = kTexFormatRGBA32;
    output.mipmaps = 1;
    // The stored identifier sits in the upper 32 bits: 10 becomes 0xA00000000. The cast has to
    // come before the shift, as shifting a 32-bit value by 32 is undefined.
    output.textureUID = uint64_t(storedID) << 32;
    return output;
}

ProceduralMaterialData MakeIceRecord(int32_t log2Size, int32_t diffuseTexture, int32_t normalTexture)
{
    ProceduralMaterialData record;
    record.m_PrototypeName = "ice";
    // The size is given as exponents for width and height, so 4 and 4 mean 16x16.
    record.m_Inputs = { Input("$outputsize", 8, kIceSize, 0, float(log2Size), float(log2Size)), Input("$randomseed", 4, kIceSeed, 1, 0.0f),
        Input("$time", 0, kIceTime, 2, 0.0f), Input("scale", 4, kIceScale, 3, 4.0f) };
    record.outputs = { MakeRecordOutput(kIceDiffuse, 1, diffuseTexture), MakeRecordOutput(kIceNormal, 2, normalTexture) };
    return record;
}

void ProceduralSceneTest::SetUp()
{
    // The variables must be set before the download cache is first used, or it could settle on the
    // real home folder.
    setenv("HOME", m_Temp.Child("home").c_str(), 1);
    setenv("XDG_CACHE_HOME", m_Temp.Child("cache").c_str(), 1);
    ::mkdir(m_Temp.Child("home").c_str(), 0700);
    CleanupDownloadCache();
    CreateFileSystem();
    EnsureShaderClassRegistered();
    ClassRegistry& registry = ClassRegistry::Get();
    // The registry outlives a single test, so classes are registered only once. Texture2D has a
    // check of its own because other tests in the same program may have registered it already.
    if (registry.GetClassInfo(ProceduralTexture::kClassID) == nullptr)
    {
        if (registry.GetClassInfo(Texture2D::kClassID) == nullptr)
        {
            RegisterTextureClass(registry);
            RegisterTexture2DClass(registry);
        }
        RegisterProceduralTexturesClasses(registry);
        registry.BuildClassTables();
    }
    CreateTextureIDMap();
    m_Device = ORVIX_NEW(ProceduralRecordingDevice, kMemGfxDevice)();
    SetGfxDevice(m_Device);
    ResetGraphicsCaps();
    // Set after the reset, which would otherwise wipe them.
    GetGraphicsCaps().npot = 2;
    GetGraphicsCaps().maxTextureSize = 4096;
    // On failure SetUp ends here with the archive still null; the test body is skipped, but
    // TearDown still runs.
    ASSERT_TRUE(StartProceduralTextures());
    GetProceduralSystem()->SetKitLogObserver(&RecordKitLine);
    // The log is static, so lines left by an earlier test are dropped here.
    TakeKitLog();
    m_Archive = static_cast<ProceduralArchive*>(Object::Produce(ProceduralArchive::kClassID, 0, kMemTexture, kCreateNormal));
    m_Archive->SetPackedData(SamplePackage(4));
}

void ProceduralSceneTest::TearDown()
{
    // Stopped first, so that no generation is under way while the materials and textures it works
    // for are destroyed.
    StopProceduralTextures();
    for (int32_t classID : { ProceduralMaterial::kClassID, ProceduralTexture::kClassID, ProceduralArchive::kClassID })
    {
        std::vector<Object*> objects;
        // Collected into a list before anything is destroyed, so the search never runs over a
        // changing set of objects.
        Object::FindObjectsOfType(classID, objects, false);
        for (Object* object : objects)
            DestroySingleObject(object);
    }
    DestroyGfxDevice();
    ResetGraphicsCaps();
    CleanupDownloadCache();
    DestroyFileSystem();
}

ProceduralMaterial* ProceduralSceneTest::MakeIceMaterial(int32_t behaviour, uint32_t flags, int32_t log2Size, uint8_t hashByte)
{
    // The textures come first because the record refers to them by instance ID.
    ProceduralTexture* diffuse = ProceduralTexture::Create(kDefaultAwakeFromLoad);
    ProceduralTexture* normal = ProceduralTexture::Create(kDefaultAwakeFromLoad);
    ProceduralMaterial* material = static_cast<ProceduralMaterial*>(Object::Produce(ProceduralMaterial::kClassID, 0, kMemShader, kCreateNormal));
    material->SetName("Ice");
    ProceduralMaterialData record = MakeIceRecord(log2Size, diffuse->GetInstanceID(), normal->GetInstanceID());
    diffuse->SetDescription(record.outputs[0]);
    normal->SetDescription(record.outputs[1]);
    material->SetPackage(m_Archive);
    material->SetTextures({ diffuse, normal });
    // Only the fields below are filled in; replacing the whole data would discard what SetPackage
    // and SetTextures have stored.
    ProceduralMaterialData& data = material->GetData();
    data.m_PrototypeName = record.m_PrototypeName;
    data.m_Inputs = record.m_Inputs;
    data.m_LoadingBehavior = behaviour;
    data.m_Flags = flags;
    data.m_Hash.SetByte(0, hashByte);
    // Waking comes last, since it queues the request according to the behaviour, flags and inputs
    // set above.
    material->AwakeFromLoad(kDefaultAwakeFromLoad);
    return material;
}

std::vector<std::string> ProceduralSceneTest::Finish()
{
    GetProceduralSystem()->WaitForCompletion(nullptr);
    return TakeKitLog();
}

std::vector<std::string> ProceduralSceneTest::TakeKitLog()
{
    std::lock_guard<std::mutex> lock(s_KitLogMutex);
    std::vector<std::string> lines;
    // The swap hands over the lines and empties the log under one lock, so no line is lost or
    // returned twice.
    lines.swap(s_KitLog);
    return lines;
}
