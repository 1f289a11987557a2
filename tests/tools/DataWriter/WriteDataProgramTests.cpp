// The built orvix-write-data run as a child process: its built-in resource file has every row of
// the player's table that the default data has, shaders included, byte for byte as orvix-build-data
// writes it; a texture it writes from an image file loads back pixel-equal in either byte order.
#include <gtest/gtest.h>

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
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Serialize/Transfer/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/PngWriter.h"
#include "Runtime/Textures/Image/SharedTextureData.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/ToolClassRegistration.h"

namespace
{
    const int32_t kShaderClassID = 48;

    int RunTool(const std::string& program, const std::string& arguments)
    {
        const std::string command = "\"" + program + "\" " + arguments + " >/dev/null 2>&1";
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
    EXPECT_EQ(RunTool(ORVIX_WRITE_DATA_PATH, "--builtin-resources " + Quoted(written)), 1) << "the folder does not exist yet";
    ASSERT_EQ(mkdir(written.c_str(), 0755), 0);
    ASSERT_EQ(RunTool(ORVIX_WRITE_DATA_PATH, "--builtin-resources " + Quoted(written)), 0);
    ASSERT_EQ(RunTool(ORVIX_BUILD_DATA_PATH, Quoted(built)), 0);

    const std::string writtenFile = written + "/" + kBuiltinResourceFileName;
    const std::string builtFile = built + "/" + kBuiltinResourceFileName;
    const std::string writtenBytes = ReadBytes(writtenFile);
    const std::string builtBytes = ReadBytes(builtFile);
    EXPECT_TRUE(writtenBytes == builtBytes) << writtenBytes.size() << " bytes written beside " << builtBytes.size() << " in the default data";

    CreateFileSystem();
    CreateAsyncReadManager();
    SerializedFile* file = ORVIX_NEW(SerializedFile, kMemSerialization)();
    ASSERT_EQ(file->Open(writtenFile.c_str(), ResourceImageGroup(), 4096, 0), SerializedFile::kOpenSucceeded);
    size_t shaderRows = 0;
    const BuiltinResourceRow* rows = GetBuiltinResourceRows();
    for (size_t i = 0; i < GetBuiltinResourceRowCount(); ++i)
    {
        if (rows[i].classID != kShaderClassID)
            continue;
        ++shaderRows;
        EXPECT_EQ(file->GetClassID(rows[i].localFileID), kShaderClassID) << rows[i].name;
    }
    EXPECT_GT(shaderRows, 0u);
    file->Release();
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
    EXPECT_EQ(RunTool(ORVIX_WRITE_DATA_PATH, "--texture " + Quoted(junk) + " " + Quoted(folder.Child("junk.assets"))), 1);
    EXPECT_FALSE(std::ifstream(folder.Child("junk.assets")).good()) << "a failed image writes nothing";

    for (const char* order : { "", "--big-endian " })
    {
        SCOPED_TRACE(order);
        const std::string written = folder.Child(std::string("texture") + (order[0] != 0 ? "-be" : "") + ".assets");
        ASSERT_EQ(RunTool(ORVIX_WRITE_DATA_PATH, std::string(order) + "--texture " + Quoted(image) + " " + Quoted(written)), 0);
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
