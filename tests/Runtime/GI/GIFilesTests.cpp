// GI file names, the "rnt" and "ecm" readers against sound, cut and hostile files, the readers'
// messages, the scene's GI folder, the page window of the stream over engine files and the kit's
// dynamic cube maps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/GIKit/GIKit.h"
#include "Platform/GIKit/GIKitMemoryStream.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/AssetBundleFileSystem.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIFiles.h"
#include "Runtime/GI/GITextures.h"
#include "Runtime/Textures/CubemapTexture.h"
#include "Runtime/Image/SharedTextureData.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"
#include "Runtime/GI/OrvixGeoStream.h"
#include "tests/Runtime/GI/GITestSupport.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"

namespace
{
    // Follows GI data from a content hash to objects in memory: the hash gives a file name, the
    // readers turn the file's bytes into kit data, and damaged input has to end in a false or null
    // result with the matching message. The stream tests run over a real file and watch which page
    // is held in memory. The cube map test allocates through the kit's allocator interface and
    // follows the texture until its release. The file system is shared by the whole test program,
    // so it is created just when none exists yet.
    void EnsureGIFileSystem()
    {
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
    }
}

TEST(GIFileNames, SubFolderOfTheFirstByteAndPlatformExtensions)
{
    // Byte 0 gives both the folder and the first two hex digits, byte 15 the last two, so a
    // reversed byte order would show in the name.
    Hash128 hash;
    hash.SetByte(0, 0x0a);
    hash.SetByte(15, 0xff);
    const std::string name = BuildGIFileName(hash, "vis");
    EXPECT_EQ(name, "0a/0a0000000000000000000000000000ff.vis");
    // Index -1, which the file readers below are mostly given, shares its name with 5. Indices
    // without a platform name, the negative -5 among them, give "nil".
    const struct
    {
        int32_t index;
        const char* name;
    } platforms[] = { { -1, "neo" }, { 0, "ref" }, { 1, "sse" }, { 2, "nil" }, { 3, "ps3" }, { 4, "nil" }, { 5, "neo" }, { 7, "nil" }, { -5, "nil" } };
    for (const auto& p : platforms)
        EXPECT_STREQ(GetGIPlatformName(p.index), p.name) << p.index;
}

TEST(GIFileReaders, NormalTextureAndEcmPayloads)
{
    struct PayloadCase
    {
        const char* what;
        std::vector<uint8_t> bytes;
        // False means the reader has to refuse the payload; values is then left at 0 and not
        // looked at.
        bool accepted;
        int32_t values;
    };
    // The first two arguments are the dimensions the header announces, the third the number of
    // texels really present: 3 × 2 announces 6, so 5 is too few. In the negative case -3 × -2 is
    // also 6 and matches the payload, so checking the product alone would accept it; each
    // dimension has to be checked by itself.
    const PayloadCase rntCases[] = {
        { "whole", MakeRntBytes(3, 2, 6), true, 6 },
        { "empty", MakeRntBytes(0, 5, 0), true, 0 },
        { "fewer texels than announced", MakeRntBytes(3, 2, 5), false, 0 },
        { "negative dimension", MakeRntBytes(-3, -2, 6), false, 0 },
        // 65536 × 65537 × 4 wraps 32 bits to a small size; the file holds far less anyway.
        { "product past the file", MakeRntBytes(65536, 65537, 4), false, 0 },
        { "cut header", std::vector<uint8_t>(6, 0), false, 0 },
    };
    for (const PayloadCase& c : rntCases)
    {
        Geo::MemoryStream stream(c.bytes);
        RadiosityNormalTexture* texture = ReadRadiosityNormalTexture(stream, c.bytes.size());
        EXPECT_EQ(texture != nullptr, c.accepted) << "rnt " << c.what;
        if (texture != nullptr)
        {
            EXPECT_EQ(texture->m_Width * texture->m_Height, c.values);
            // The alignment is also checked for the 0 × 5 texture, where a null texel pointer
            // passes as well.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(texture->m_Texels) % 16, 0u);
            if (c.values > 0)
            {
                // The last texel is the one a copy that stops short gets wrong; with six texels it
                // is 0x7F7FFF05.
                EXPECT_EQ(texture->m_Texels[c.values - 1], uint32_t(0x7F7FFF00 + c.values - 1));
            }
        }
        // This runs for refused files too, so freeing has to accept null.
        FreeRadiosityNormalTexture(texture);
    }
    // The two counts multiply to the number of values, 2 × 3 = 6. A zero on either side is a valid
    // empty payload, while 0x7FFFFFFF squared does not fit 32 bits and must be refused instead of
    // being cut down to a small count.
    const PayloadCase ecmCases[] = {
        { "whole", MakeEcmBytes(2, 3, 6), true, 6 },
        { "A zero", MakeEcmBytes(0, 3, 0), true, 0 },
        { "B zero", MakeEcmBytes(4, 0, 0), true, 0 },
        { "truncated", MakeEcmBytes(2, 3, 4), false, 0 },
        { "negative count", MakeEcmBytes(-2, 3, 6), false, 0 },
        { "product past the file", MakeEcmBytes(0x7FFFFFFF, 0x7FFFFFFF, 1), false, 0 },
    };
    for (const PayloadCase& c : ecmCases)
    {
        Geo::MemoryStream stream(c.bytes);
        // The data object starts empty and is filled in place by the reader. It stays with the
        // caller whether the read succeeds or not, so the free at the end of the loop covers both
        // outcomes.
        EcmData* ecm = CreateEcmData(0, 0);
        ASSERT_NE(ecm, nullptr);
        EXPECT_EQ(ReadEcmData(*ecm, stream, c.bytes.size()), c.accepted) << "ecm " << c.what;
        if (c.accepted)
        {
            // An accepted payload without values leaves the pointer null, so users of the data
            // have to look at the counts first.
            EXPECT_EQ(ecm->m_Values != nullptr, c.values > 0) << c.what;
            if (c.values > 0)
            {
                // Value i is stored as 3 × i, which makes the sixth one 15.
                EXPECT_EQ(ecm->m_Values[c.values - 1], uint32_t((c.values - 1) * 3));
            }
        }
        FreeEcmData(ecm);
    }
}

TEST(GIFileReaders, MissingAndDamagedFilesAreReported)
{
    EnsureGIFileSystem();
    TempFolder folder;
    const Hash128 guid = MakeGITestHash(0x11, 0x22);
    const Hash128 hash = MakeGITestHash(0x3f, 0x77);
    // The names in the last argument are left out of the written system, so here every file but
    // "vis" is in place.
    WriteGITestSystem(folder.Path(), guid, hash, 3, 2, { "vis" });
    const std::string rnt = folder.Path() + "/" + BuildGIFileName(hash, "rnt");
    // Six bytes already count as a cut header above, so these five open but cannot be parsed. That
    // separates the reading message from the opening message.
    WriteBytes(rnt, std::string(5, 'x'));
    {
        LogCapture log;
        Enlighten::VisibilityData* visibility = nullptr;
        EXPECT_FALSE(ReadVisibilityDataFile(visibility, folder.Path(), hash, -1, false));
        EXPECT_EQ(visibility, nullptr);
        EXPECT_TRUE(log.Contains("Failed opening GI file: '" + BuildGIFileName(hash, "vis") + "'."));
        // Messages name the file relative to the GI folder; the folder's own path must not appear
        // in them.
        EXPECT_FALSE(log.Contains(folder.Path()));
        RadiosityNormalTexture* normals = nullptr;
        EXPECT_FALSE(ReadRadiosityNormalTextureFile(normals, folder.Path(), hash, -1, false));
        EXPECT_TRUE(log.Contains("Failed reading from: '" + BuildGIFileName(hash, "rnt") + "'."));
    }
    {
        // Silent reads report nothing, and a file that fails to parse is a failure all the same.
        LogCapture log;
        RadiosityNormalTexture* normals = nullptr;
        EXPECT_FALSE(ReadRadiosityNormalTextureFile(normals, folder.Path(), hash, -1, true));
        EXPECT_EQ(normals, nullptr);
        Enlighten::VisibilityData* visibility = nullptr;
        EXPECT_FALSE(ReadVisibilityDataFile(visibility, folder.Path(), hash, -1, true));
        EXPECT_TRUE(log.Messages().empty());
    }
    Enlighten::RadSystemCore* core = nullptr;
    ASSERT_TRUE(ReadRadSystemCoreFile(core, folder.Path(), hash, -1, false));
    // The file is found under the data hash but carries the input system's guid. The two hashes
    // differ, so mixing them up fails here.
    EXPECT_EQ(core->guid.A, guid.m_First);
    Enlighten::FreeRadSystemCore(core);
    // Platform index 7 looks for ".rsc.nil", which is not there.
    LogCapture log;
    EXPECT_FALSE(ReadRadSystemCoreFile(core, folder.Path(), hash, 7, false));
    EXPECT_TRUE(log.Contains(".rsc.nil'"));
}

namespace
{
    // Keeps a file of known bytes, a copy of them in memory and an open accessor together, so a
    // stream read can be compared with the content at the same offset.
    struct GeoStreamFile
    {
        GeoStreamFile(size_t size)
        {
            EnsureGIFileSystem();
            std::string bytes(size, '\0');
            // Adding i >> 8 shifts the pattern by one every 256 bytes, so the pages differ: offset
            // 0 holds 0, while offset 4096 holds 16, because the low byte of 4096 × 7 is 0. A read
            // served from the wrong page therefore fails the comparison.
            for (size_t i = 0; i < size; ++i)
                bytes[i] = char(i * 7 + (i >> 8));
            content = bytes;
            path = folder.Child("stream.bin");
            WriteBytes(path, bytes);
            // A constructor cannot use the ASSERT macros, which return from the function, so a
            // failed open is recorded and the test goes on.
            EXPECT_TRUE(file.Open(path.c_str(), FileOpenMode::Read, 0));
        }
        // Copies the four bytes because offset need not be aligned for a 32-bit read. The caller
        // keeps offset + 4 within the content.
        uint32_t At(size_t offset) const
        {
            uint32_t value = 0;
            std::memcpy(&value, content.data() + offset, 4);
            return value;
        }
        // Declared before the accessor and so destroyed after it, since the accessor has a file
        // open inside this folder.
        TempFolder folder;
        std::string path;
        std::string content;
        FileAccessor file;
    };
}

TEST(OrvixGeoStreamTests, PageWindowAndFailures)
{
    GeoStreamFile f(10000);
    OrvixGeoStream stream(f.file);
    uint32_t value = 0;
    ASSERT_EQ(stream.Read(&value, 4, 1), 1u);
    EXPECT_EQ(value, f.At(0));
    EXPECT_EQ(stream.GetWindowStart(), 0u);
    // Reading 4 bytes fetched a whole page, which is what later reads nearby are served from.
    EXPECT_EQ(stream.GetWindowLength(), 4096u);

    // 8 bytes at 4092 cross the page: read straight from the file, the window stays.
    uint64_t pair[1] = {};
    stream.Seek(4092);
    ASSERT_EQ(stream.Read(pair, 8, 1), 1u);
    EXPECT_EQ(std::memcmp(pair, f.content.data() + 4092, 8), 0);
    EXPECT_EQ(stream.GetWindowStart(), 0u);

    // 4 bytes at 4096 load the second page.
    stream.Seek(4096);
    ASSERT_EQ(stream.Read(&value, 4, 1), 1u);
    EXPECT_EQ(value, f.At(4096));
    EXPECT_EQ(stream.GetWindowStart(), 4096u);
    EXPECT_EQ(stream.GetWindowLength(), 4096u);

    // A zero-element read changes nothing.
    EXPECT_EQ(stream.Read(&value, 4, 0), 0u);
    // The result is 0 as for a failed read, so the flag is what tells the two apart.
    EXPECT_TRUE(stream.IsOk());

    // Past the end: fewer elements, the flag clears, buffered data still reads.
    std::vector<uint32_t> tail(600);
    stream.Seek(9000);
    // From 9000 to the end at 10000 there are 1000 bytes, which is 250 whole elements of the 600
    // asked for.
    EXPECT_EQ(stream.Read(tail.data(), 4, 600), 250u);
    EXPECT_FALSE(stream.IsOk());
    // A short read leaves the position where it began, although 250 elements were delivered.
    EXPECT_EQ(stream.Tell(), 9000u);
    stream.Seek(5000);
    // Offset 5000 lies in the page from 4096 to 8191, which the failed tail read did not replace,
    // so a cleared flag does not block this read.
    ASSERT_EQ(stream.Read(&value, 4, 1), 1u);
    EXPECT_EQ(value, f.At(5000));
    EXPECT_EQ(stream.GetWindowStart(), 4096u);

    // A size × count that wraps 64 bits is refused before anything is read.
    OrvixGeoStream other(f.file);
    // 2^33 × 2^31 is 2^64, which wraps to 0 and would pass for an empty read. A new stream is used
    // because the flag of the first one is already cleared.
    EXPECT_EQ(other.Read(&value, uint64_t(1) << 33, uint64_t(1) << 31), 0u);
    EXPECT_FALSE(other.IsOk());
}

TEST(OrvixGeoStreamTests, SeekBackIsServedFromTheWindow)
{
    GeoStreamFile f(6000);
    OrvixGeoStream stream(f.file);
    std::vector<uint8_t> block(100);
    // Reading 100 bytes loads the first page, so the four bytes at offset 40 are held before the
    // file is closed.
    ASSERT_EQ(stream.Read(block.data(), 1, 100), 100u);
    // The file is closed under the stream: what the window holds is all a read may use.
    f.file.Close();
    stream.Seek(40);
    uint32_t value = 0;
    ASSERT_EQ(stream.Read(&value, 4, 1), 1u);
    EXPECT_EQ(value, f.At(40));
    EXPECT_TRUE(stream.IsOk());
}

TEST(GIFileReaders, ArchiveFolderFallsBackToItsLightmapsFolder)
{
    EnsureGIFileSystem();
    GetFileSystem()->MountMemoryFileSystem();
    const Hash128 hash = MakeGITestHash(0x3f01, 0x02);
    const std::string name = BuildGIFileName(hash, "ecm");
    const std::vector<uint8_t> bytes = MakeEcmBytes(1, 2, 2);
    const std::string target = "mem:/gi-archive/" + name;
    // The name contains the hash's subfolder, so the folders have to exist before the file is
    // written.
    GetFileSystem()->CreateDirectories(DeleteLastPathNameComponent(target).c_str());
    ASSERT_TRUE(GetFileSystem()->WriteFile(bytes.data(), bytes.size(), target.c_str()));
    // Only archive:/X/Y/Lightmaps holds the file; the scene's folder archive:/X/Y/GI/Level does not.
    ASSERT_TRUE(AssetBundleFileSystem::Get().AddRedirect(("archive:/X/Y/Lightmaps/" + name).c_str(), target.c_str()));
    LogCapture log;
    EcmData* ecm = nullptr;
    ASSERT_TRUE(ReadEcmDataFile(ecm, "archive:/X/Y/GI/Level", hash, -1, false));
    ASSERT_NE(ecm, nullptr);
    EXPECT_EQ(ecm->m_CountB, 2);
    FreeEcmData(ecm);
    // Success in the second place counts as plain success: the miss in the scene's own folder is
    // not logged even though the read is not silent.
    EXPECT_TRUE(log.Messages().empty());
    // A folder outside any archive has no such second place.
    EXPECT_FALSE(ReadEcmDataFile(ecm, "mem:/X/Y/GI/Level", hash, -1, false));
    EXPECT_TRUE(log.Contains("Failed opening GI file: '" + name + "'."));
}

TEST(GIFileNames, SceneGIFolderSitsBesideTheScene)
{
    const struct
    {
        const char* scene;
        const char* folder;
    } cases[] = {
        { "mainData", "GI/mainData" },
        { "level3", "GI/level3" },
        { "Assets/Scenes/Rink.scene", "Assets/Scenes/GI/Rink" },
        { "/data/Data/level0", "/data/Data/GI/level0" },
    };
    // The last path component moves into a GI folder beside it and loses its extension; a bare
    // name such as "level3" simply gets "GI/" in front.
    for (const auto& c : cases)
        EXPECT_EQ(BuildSceneGIFolder(c.scene), c.folder) << c.scene;
}

TEST(GITexturesTests, DynamicCubeMapExposesItsFacesAndGoesWithItsTexture)
{
    LightWorld world;
    ClassRegistry& registry = ClassRegistry::Get();
    // The registry is shared by all tests of the program, so the class is registered just when no
    // earlier test has done it, and the tables are built after that.
    if (registry.GetClassInfo(Cubemap::kClassID) == nullptr)
    {
        RegisterCubemapClass(registry);
        registry.BuildClassTables();
    }
    CreateTextureIDMap();
    OrvixGPUTextureAllocator allocator;
    // A 2D texture request comes back null from this allocator; only the cube map request below
    // yields a texture.
    EXPECT_EQ(allocator.CreateTexture2D(4, 4, 1), nullptr);
    Enlighten::IGpuTexture* texture = allocator.CreateDynamicCubeMap(8, 77);
    ASSERT_NE(texture, nullptr);
    OrvixGPUCubeMapTextureUpdater* updater = static_cast<OrvixGPUCubeMapTextureUpdater*>(texture->GetUpdater());
    Cubemap* cubemap = updater->GetCubemap();
    ASSERT_NE(cubemap, nullptr);
    // The ID is kept because the pointer must not be used after the release, while an ID can still
    // be looked up.
    const int32_t id = cubemap->GetInstanceID();
    EXPECT_STREQ(cubemap->GetName(), "Orvix GI cubemap");
    EXPECT_EQ(updater->GetRowPitch(), 8 * 4);
    EXPECT_EQ(updater->GetDepthPitch(), -1);
    EXPECT_GT(updater->GetMipCount(), 1);
    EXPECT_TRUE(updater->HasTag(77));
    EXPECT_FALSE(updater->HasTag(78));
    const uint8_t* base = cubemap->GetTexData()->GetData();
    const size_t faceBytes = size_t(cubemap->GetTexData()->GetImageSize());
    for (int32_t face = 0; face < 6; ++face)
    {
        uint8_t* data = static_cast<uint8_t*>(updater->GetFaceData(face));
        // Faces lie one after another in the texture data, so face 2 begins at 2 × faceBytes.
        ASSERT_EQ(data, base + face * faceBytes) << face;
        // Each face is expected to be clear before it is marked with face + 1, so a face
        // overlapping an earlier one at its start would already hold a mark.
        EXPECT_EQ(data[0], 0);
        data[0] = uint8_t(face + 1);
    }
    // Six is one past the last face and gives null, not an address behind the data.
    EXPECT_EQ(updater->GetFaceData(6), nullptr);
    updater->Commit();
    texture->Release();
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
}
