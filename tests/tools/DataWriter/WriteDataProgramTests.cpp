// The built orvix-write-data run as a child process: its built-in resource file has every row of
// the player's table that the default data has, the shaders that have a text among them, byte for
// byte as orvix-build-data writes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Serialize/Transfer/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "tests/Support/TempFolder.h"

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
        const bool hasText = FindBuiltinShaderText(rows[i].name) != nullptr;
        shaderRows += hasText ? 1 : 0;
        EXPECT_EQ(file->GetClassID(rows[i].localFileID), hasText ? kShaderClassID : -1) << rows[i].name;
    }
    EXPECT_EQ(shaderRows, 2u);
    file->Release();
    DestroyAsyncReadManager();
    DestroyFileSystem();
}
