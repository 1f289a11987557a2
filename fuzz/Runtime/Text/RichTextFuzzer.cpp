// Fuzz target: arbitrary UTF-16 text (little-endian units) through the markup parser. Every record
// lies inside the text, and a non-empty list nests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Text/RichText.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
void AddText(FuzzSeedWriter& writer, const std::string& name, const std::string& ascii)
{
    std::vector<uint8_t> bytes;
    for (char c : ascii)
        AppendU16(bytes, static_cast<uint8_t>(c));
    writer.Add(name, bytes);
}

void WriteRichTextSeeds(FuzzSeedWriter& writer)
{
    AddText(writer, "bold", "<b>bold</b> plain");
    AddText(writer, "nested", "<i><color=#ff000080><size=20>x</size></color></i>");
    AddText(writer, "quad", "<quad material=1 size=32 x=0.5 y=0 width=0.5 height=1>");
    AddText(writer, "open", "abc<color='red'");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    CurrentThread::SetMainThread();
    MemoryManager::InitializeMainThread();
    WriteFuzzSeedsIfAsked(argc, argv, WriteRichTextSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint16_t> text(size / 2);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    std::vector<FormatChange> changes;
    ParseRichText(text.data(), static_cast<int32_t>(text.size()), changes);
    std::vector<TextFormat> stack(1);
    int32_t depth = 0;
    for (const FormatChange& change : changes)
    {
        if (change.startPosition < 0 || change.length < 0 || change.startPosition + change.length > static_cast<int32_t>(text.size()))
            std::abort();
        depth += (change.flags & kFormatClosing) != 0 ? -1 : 1;
        if (depth < 0)
            std::abort();
        ApplyFormatChange(stack, change);
    }
    if (depth != 0 || stack.size() != 1)
        std::abort();
    return 0;
}
