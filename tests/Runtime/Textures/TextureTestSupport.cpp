// The texture tests' shared fixture and stream helpers.
#include "tests/Runtime/Textures/TextureTestSupport.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/CubemapTexture.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PngWriter.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/DataWriter/TypeTreeByteSwap.h"

// Stores each upload twice over: its bytes in uploadedBytes and its arguments in uploads2D, so the
// same index in both describes one call. Clearing only one of them breaks that pairing. The call
// is also passed to the base device.
void TextureRecordingDevice::UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize, int32_t width,
    int32_t height, int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t usage, int32_t colorSpace)
{
    // The bytes are copied, so a test can still compare them after the caller has released or
    // reused its buffer.
    uploadedBytes.emplace_back(data, data + dataSize);
    RecordingGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags, usage, colorSpace);
    uploads2D.push_back(Upload2D { texture, dimension, dataSize, width, height, format, mipCount, uploadFlags, usage, colorSpace });
}

void TextureRecordingDevice::SetTextureName(TextureID texture, const char* name)
{
    // The line takes the "operation, space, arguments" form that CallsNamed matches. A null name
    // is written as empty text, because adding a null pointer to a std::string is undefined.
    calls.push_back(std::string("SetTextureName ") + std::to_string(texture) + ", " + (name != nullptr ? name : ""));
}

bool TextureRecordingDevice::IsRenderTargetSizeSupported(int32_t width, int32_t height) const
{
    // The flag is tested first: false refuses every size without asking the base device, true
    // leaves the answer to it.
    return acceptRenderTargetSizes && RecordingGfxDevice::IsRenderTargetSizeSupported(width, height);
}

void TextureRecordingDevice::SetRenderTargets(const RenderTargetSetup& setup)
{
    setups.push_back(setup);
    RecordingGfxDevice::SetRenderTargets(setup);
}

void TextureRecordingDevice::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y,
    int32_t width, int32_t height)
{
    grabs.push_back(RectInt { x, y, width, height });
    RecordingGfxDevice::GrabIntoRenderTexture(color, depth, x, y, width, height);
}

// Stands in for a real read-back: nothing is read from a surface and the base device is not
// called. The source rectangle is only recorded, and the destination pixels are filled with
// readbackByte, so a test can tell covered pixels from untouched ones.
bool TextureRecordingDevice::ReadbackImage(ImageView& image, int32_t left, int32_t bottom, int32_t width, int32_t height, int32_t destX,
    int32_t destY)
{
    readbacks.push_back(RectInt { left, bottom, width, height });
    const int32_t bytesPerPixel = GetBytesPerPixel(image.format);
    // Each row is placed by rowBytes, so padding and pixels outside the rectangle keep their
    // values. With four bytes per pixel, destX 2 and width 3, a row is written from byte 8 for 12
    // bytes. The image must be large enough for the offset rectangle.
    for (int32_t row = 0; row < height; ++row)
        std::memset(image.data + size_t(destY + row) * image.rowBytes + size_t(destX) * bytesPerPixel, readbackByte,
            size_t(width) * bytesPerPixel);
    return true;
}

void TextureRecordingDevice::ImmediateVertex(float x, float y, float z)
{
    immediateVertices.push_back({ x, y, z });
    RecordingGfxDevice::ImmediateVertex(x, y, z);
}

void TextureRecordingDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    immediateTexCoords.push_back({ x, y, z });
    RecordingGfxDevice::ImmediateTexCoordAll(x, y, z);
}

// The space after the name is part of the match, so asking for "SetTexture" does not return
// "SetTextureName 5, a". The equality test takes in operations recorded without arguments.
std::vector<std::string> TextureRecordingDevice::CallsNamed(const std::string& name) const
{
    std::vector<std::string> out;
    for (const std::string& call : calls)
        if (call.compare(0, name.size() + 1, name + " ") == 0 || call == name)
            out.push_back(call);
    return out;
}

void TextureDeviceTest::SetUp()
{
    // Other suites may have registered only some of the texture classes: each missing one is added.
    ClassRegistry& registry = ClassRegistry::Get();
    bool added = false;
    const auto registerMissing = [&](int32_t classID, void (*registerClass)(ClassRegistry&)) {
        if (registry.GetClassInfo(classID) != nullptr)
            return;
        registerClass(registry);
        added = true;
    };
    registerMissing(Texture::kClassID, RegisterTextureClass);
    registerMissing(Texture2D::kClassID, RegisterTexture2DClass);
    registerMissing(Cubemap::kClassID, RegisterCubemapClass);
    registerMissing(Texture3D::kClassID, RegisterTexture3DClass);
    registerMissing(RenderTexture::kClassID, RegisterRenderTextureClass);
    // The tables are rebuilt only after an addition, so later tests in the same process skip this
    // step.
    if (added)
        registry.BuildClassTables();
    // Other suites make and drop the map with their own registries.
    CreateTextureIDMap();
    m_Device = ORVIX_NEW(TextureRecordingDevice, kMemGfxDevice)();
    SetGfxDevice(m_Device);
    // The reset comes before the chosen values below, which it would otherwise overwrite.
    ResetGraphicsCaps();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.npot = 2;
    caps.maxTextureSize = 4096;
    caps.has3DTextures = true;
    caps.supportsTextureFormat[kTexFormatR16] = true;
    SetMasterTextureLimit(0, false);
}

// The order matters: textures are destroyed while the device is still installed, and the device
// goes only after the built-in textures and pending uploads are dealt with.
void TextureDeviceTest::TearDown()
{
    // Built-in textures are made by the code under test, so every texture goes.
    std::vector<Object*> textures;
    // The list is gathered in full before anything is destroyed, so destruction does not disturb
    // the search.
    Object::FindObjectsOfType(Texture::kClassID, textures, false);
    for (Object* object : textures)
        DestroySingleObject(object);
    CleanupBuiltinTextures();
    ProcessPendingTextureUploads();
    SetMasterTextureLimit(0, false);
    DestroyGfxDevice();
    ResetGraphicsCaps();
}


// The pixels are tightly packed, so rgba must hold width * height * 4 bytes: a 2 x 3 image needs
// 24, in rows of 8. The cast is needed because the view takes a mutable pointer.
std::vector<uint8_t> EncodeTestPNG(int32_t width, int32_t height, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> bytes;
    const ImageView view(width, height, width * 4, kTexFormatRGBA32, const_cast<uint8_t*>(rgba.data()));
    EncodeImageToPNG(view, bytes);
    return bytes;
}
