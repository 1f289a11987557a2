// The built orvix-write-data run as a child process: its built-in resource file has every row of
// the player's table that the default data has, the shaders that have a text among them, byte for
// byte as orvix-build-data writes it, which says nothing and stores the default lit material in
// "mainData" and its shader in level 0's shared assets; a texture it writes from an image file loads back pixel-equal
// in either byte order; a 4x2x4 light probe lattice loads with its 32 probes, and a count below 2 is
// refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Core/Transfer/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PngWriter.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/ToolClassRegistration.h"

namespace
{
    const int32_t kShaderClassID = 48;
    const int32_t kFontClassID = 128;
    const int32_t kMaterialClassID = 21;

    int RunTool(const std::string& program, const std::string& arguments, const std::string& errorFile = "/dev/null")
    {
        const std::string command = "\"" + program + "\" " + arguments + " >/dev/null 2>\"" + errorFile + "\"";
        const int status = std::system(command.c_str());
        return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Both output streams into the file.
    int RunToolCapturingAll(const std::string& program, const std::string& arguments, const std::string& outputFile)
    {
        // Under the leak checker the tool's held script objects are known leaks; the checker's list of
        // the ones it matched is no output of the tool's.
        const char* lsan = std::getenv("LSAN_OPTIONS");
        const std::string quiet = lsan != nullptr ? "LSAN_OPTIONS=\"" + std::string(lsan) + ":print_suppressions=0\" " : std::string();
        const std::string command = quiet + "\"" + program + "\" " + arguments + " >\"" + outputFile + "\" 2>&1";
        const int status = std::system(command.c_str());
        return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Quoted(const std::string& text)
    {
        return "\"" + text + "\"";
    }
}

TEST(WriteDataProgram, TheBuiltinResourceFileHasTheShaderRowsAsTheDefaultDataDoes)
{
    TempFolder folder;
    const std::string written = folder.Child("written");
    const std::string built = folder.Child("built");
    EXPECT_EQ(RunTool(BuildPaths::kWriteDataPath, "--builtin-resources " + Quoted(written)), 1) << "the folder does not exist yet";
    ASSERT_EQ(mkdir(written.c_str(), 0755), 0);
    ASSERT_EQ(RunTool(BuildPaths::kWriteDataPath, "--builtin-resources " + Quoted(written)), 0);
    const std::string builtOutput = folder.Child("built.txt");
    ASSERT_EQ(RunToolCapturingAll(BuildPaths::kBuildDataPath, Quoted(built), builtOutput), 0);
    EXPECT_EQ(ReadBytes(builtOutput), "") << "writing the default data needs no engine the tool lacks";

    const std::string writtenFile = written + "/" + kBuiltinResourceFileName;
    const std::string builtFile = built + "/" + kBuiltinResourceFileName;
    const std::string writtenBytes = ReadBytes(writtenFile);
    const std::string builtBytes = ReadBytes(builtFile);

    CreateFileSystem();
    CreateAsyncReadManager();
    SerializedFile* file = ORVIX_NEW(SerializedFile, kMemSerialization)();
    ASSERT_EQ(file->Open(writtenFile.c_str(), ResourceImageGroup(), 4096, 0), SerializedFile::kOpenSucceeded);
    // The default data's file also carries the default GUI skin: its asset, its script row and its
    // textures are made by the default-data builder with the engine's script classes, which this tool
    // lacks. Every other object is the same, byte for byte.
    {
        const auto isSkinRow = [](int64_t pathID) {
            const BuiltinResourceRow* skinRows = GetBuiltinResourceRows();
            for (size_t i = 0; i < GetBuiltinResourceRowCount(); ++i)
                if (skinRows[i].localFileID == pathID)
                    return std::strncmp(skinRows[i].name, "GameSkin/", 9) == 0 || std::strcmp(skinRows[i].name, "GUISkin") == 0;
            return false;
        };
        SerializedFile* builtFileData = ORVIX_NEW(SerializedFile, kMemSerialization)();
        ASSERT_EQ(builtFileData->Open(builtFile.c_str(), ResourceImageGroup(), 4096, 0), SerializedFile::kOpenSucceeded);
        size_t compared = 0;
        for (const SerializedFile::ObjectEntry& entry : file->GetObjects())
        {
            if (isSkinRow(entry.pathID))
                continue;
            const SerializedFile::ObjectEntry* built = builtFileData->FindObject(entry.pathID);
            ASSERT_NE(built, nullptr) << "row " << entry.pathID << " is missing from the default data";
            EXPECT_EQ(built->classID, entry.classID) << "row " << entry.pathID;
            EXPECT_TRUE(writtenBytes.compare(entry.byteStart, entry.byteSize, builtBytes, built->byteStart, built->byteSize) == 0)
                << "row " << entry.pathID << " differs from the default data's";
            ++compared;
        }
        EXPECT_GT(compared, 20u);
        EXPECT_EQ(builtFileData->GetObjects().size(), file->GetObjects().size()) << "the default data has rows the tool does not write";
        builtFileData->Release();
    }
    size_t shaderRows = 0;
    const BuiltinResourceRow* rows = GetBuiltinResourceRows();
    for (size_t i = 0; i < GetBuiltinResourceRowCount(); ++i)
    {
        if (rows[i].classID != kShaderClassID)
            continue;
        const bool hasText = FindBuiltinShaderText(rows[i].name) != nullptr;
        shaderRows += hasText ? 1 : 0;
        EXPECT_EQ(file->GetClassID(rows[i].localFileID), hasText ? kShaderClassID : -1) << rows[i].name;
    }
    // The error and clear shaders, the font shader text draws with, the shadow collection shader, the
    // deferred paths' three light-stage shaders, the depth-normals combine, the blit copy, the UI's
    // default and the three GUI shaders.
    EXPECT_EQ(shaderRows, 13u);
    // The built-in font holds font file bytes, so the package's licence text lies beside it.
    EXPECT_EQ(file->GetClassID(10102), kFontClassID);
    EXPECT_NE(ReadBytes(written + "/fonts-dejavu-core.copyright").find("DejaVu"), std::string::npos);
    file->Release();

    // The demo levels' "mainData" carries three materials, all on the shader in level 0's shared
    // assets: the default lit one, and the textured cube's and the ground's in level 0; no shader is
    // stored beside them. (The game's level 0 is its start-up scene.)
    const std::string demo = folder.Child("demo");
    ASSERT_EQ(RunToolCapturingAll(BuildPaths::kBuildDataPath, "--demo-levels " + Quoted(demo), folder.Child("demo.txt")), 0);
    const auto count = [](const std::string& path, int32_t classID) {
        SerializedFile* data = ORVIX_NEW(SerializedFile, kMemSerialization)();
        int classCount = -1;
        if (data->Open(path.c_str(), ResourceImageGroup(), 4096, 0) == SerializedFile::kOpenSucceeded)
        {
            classCount = 0;
            for (int64_t id = 1; id <= data->GetHighestID(); ++id)
                classCount += data->GetClassID(id) == classID ? 1 : 0;
        }
        data->Release();
        return classCount;
    };
    EXPECT_EQ(count(demo + "/mainData", kMaterialClassID), 3);
    // The flares' and the GI views' hidden shaders, "Unlit/Color" and the two particle shaders.
    EXPECT_EQ(count(demo + "/mainData", kShaderClassID), 6);
    // Level 0's shared assets: the default lit shader, the reflection probes' three cube filters and
    // the two skybox shaders.
    EXPECT_EQ(count(demo + "/sharedassets0.assets", kShaderClassID), 6);
    DestroyAsyncReadManager();
    DestroyFileSystem();
}

TEST(WriteDataProgram, FontFilesBecomeOneDynamicFontAndOtherBytesWriteNothing)
{
    TempFolder folder;
    const std::string junk = folder.Child("junk.ttf");
    {
        std::FILE* out = std::fopen(junk.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        // A TrueType signature before bytes that are no font.
        const char bytes[] = "\x00\x01\x00\x00 these bytes are no font";
        std::fwrite(bytes, 1, sizeof(bytes), out);
        std::fclose(out);
    }
    struct Case
    {
        std::string fontFile;
        int status;
        const char* errorText;
    };
    const Case cases[] = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0, ""},
        {junk, 1, "is not a font file FreeType can open"},
        {folder.Child("absent.ttf"), 1, "could not be read"},
    };
    CreateFileSystem();
    CreateAsyncReadManager();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fontFile);
        const std::string output = folder.Child("font.asset");
        const std::string errors = folder.Child("errors.txt");
        std::remove(output.c_str());
        ASSERT_EQ(RunToolCapturingAll(BuildPaths::kWriteDataPath, "--font " + Quoted(c.fontFile) + " " + Quoted(output), errors), c.status);
        const std::string errorText = ReadBytes(errors);
        if (c.status == 0)
        {
            EXPECT_EQ(errorText, "") << "the font's material is written without a word";
        }
        if (c.status != 0)
        {
            EXPECT_NE(errorText.find(c.errorText), std::string::npos) << errorText;
            EXPECT_EQ(std::count(errorText.begin(), errorText.end(), '\n'), 1) << errorText;
            struct stat info;
            EXPECT_NE(stat(output.c_str(), &info), 0) << "nothing is written";
            continue;
        }
        SerializedFile* file = ORVIX_NEW(SerializedFile, kMemSerialization)();
        ASSERT_EQ(file->Open(output.c_str(), ResourceImageGroup(), 4096, 0), SerializedFile::kOpenSucceeded);
        EXPECT_EQ(file->GetClassID(1), kFontClassID);
        file->Release();
        // The font file's bytes are stored whole.
        const std::string stored = ReadBytes(output);
        const std::string source = ReadBytes(c.fontFile);
        EXPECT_NE(stored.find(source.substr(source.size() / 2, 4096)), std::string::npos);
    }
    DestroyAsyncReadManager();
    DestroyFileSystem();
}

TEST(WriteDataProgram, ATextureFromAnImageFileLoadsBackPixelEqual)
{
    RegisterEngineClassesForTools();
    TempFolder folder;
    const std::string image = folder.Child("Checker.png");
    std::vector<uint8_t> rgba(8 * 4 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<uint8_t>(i * 29 + 7);
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodeImageToPNG(ImageView(8, 4, 32, kTexFormatRGBA32, rgba.data()), png));
    {
        std::ofstream out(image, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    const std::string junk = folder.Child("junk.png");
    {
        std::ofstream out(junk, std::ios::binary);
        out << "not an image";
    }
    EXPECT_EQ(RunTool(BuildPaths::kWriteDataPath, "--texture " + Quoted(junk) + " " + Quoted(folder.Child("junk.assets"))), 1);
    EXPECT_FALSE(std::ifstream(folder.Child("junk.assets")).good()) << "a failed image writes nothing";

    for (const char* order : { "", "--big-endian " })
    {
        SCOPED_TRACE(order);
        const std::string written = folder.Child(std::string("texture") + (order[0] != 0 ? "-be" : "") + ".assets");
        ASSERT_EQ(RunTool(BuildPaths::kWriteDataPath, std::string(order) + "--texture " + Quoted(image) + " " + Quoted(written)), 0);
        CreateFileSystem();
        CreateAsyncReadManager();
        SerializedFile* file = ORVIX_NEW(SerializedFile, kMemSerialization)();
        ASSERT_EQ(file->Open(written.c_str(), ResourceImageGroup(), 4096, 0), SerializedFile::kOpenSucceeded);
        ASSERT_EQ(file->GetClassID(1), Texture2D::kClassID);
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
        ASSERT_TRUE(file->ReadObject(1, 0, true, nullptr, nullptr, *texture));
        EXPECT_STREQ(texture->GetName(), "Checker");
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGBA32);
        EXPECT_EQ(texture->CountMipmaps(), 4);
        ASSERT_NE(texture->GetTexData(), nullptr);
        EXPECT_EQ(std::memcmp(texture->GetTexData()->GetData(), rgba.data(), rgba.size()), 0);
        DestroySingleObject(texture);
        file->Release();
        DestroyAsyncReadManager();
        DestroyFileSystem();
    }
}

TEST(WriteDataProgram, ALightProbeLatticeLoadsWithItsProbesAndACountBelowTwoIsRefused)
{
    RegisterEngineClassesForTools();
    TempFolder folder;
    EXPECT_EQ(RunTool(BuildPaths::kWriteDataPath, "--light-probes 1x2x4 " + Quoted(folder.Child("one.assets"))), 1);
    EXPECT_FALSE(std::ifstream(folder.Child("one.assets")).good()) << "a refused lattice writes nothing";
    EXPECT_EQ(RunTool(BuildPaths::kWriteDataPath, "--light-probes 4x2 " + Quoted(folder.Child("bad.assets"))), 2);

    const std::string written = folder.Child("p.assets");
    ASSERT_EQ(RunTool(BuildPaths::kWriteDataPath, "--light-probes 4x2x4 " + Quoted(written)), 0);
    CreateFileSystem();
    CreateAsyncReadManager();
    SerializedFile* file = ORVIX_NEW(SerializedFile, kMemSerialization)();
    ASSERT_EQ(file->Open(written.c_str(), ResourceImageGroup(), 4096, 0), SerializedFile::kOpenSucceeded);
    ASSERT_EQ(file->GetClassID(1), LightProbes::kClassID);
    LightProbes* probes = static_cast<LightProbes*>(Object::Produce(LightProbes::kClassID, 0, kMemBaseObject, kCreateNormal));
    ASSERT_TRUE(file->ReadObject(1, 0, true, nullptr, nullptr, *probes));
    EXPECT_EQ(probes->GetProbeCount(), 32);
    EXPECT_EQ(probes->GetTetrahedraCount(), 3 * 1 * 3 * 6 + 2 * 2 * (3 + 3 + 9));
    EXPECT_TRUE(probes->ValidateOrClear());
    // A point inside gets a lit, non-zero probe.
    SphericalHarmonicsL2 sh;
    int32_t cell = 0;
    float weights[4];
    float t = 0.0f;
    probes->GetInterpolatedProbe(Vector3f(1.5f, 0.5f, 1.5f), 1.0f, cell, weights, t, sh);
    EXPECT_GE(cell, 0);
    EXPECT_GT(sh.sh[0], 0.0f);
    DestroySingleObject(probes);
    file->Release();
    DestroyAsyncReadManager();
    DestroyFileSystem();
}
