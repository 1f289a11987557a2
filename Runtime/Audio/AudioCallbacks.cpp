// Memory labels by kit memory type, and open, close, read and seek over engine file accessors.
#include "Runtime/Audio/AudioCallbacks.h"

#include <string>

#include "Runtime/Audio/AudioDownloadFiles.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"

namespace
{
    // The kit's sizes are 32-bit: a larger file would be misread from the first byte past 4 GiB.
    constexpr uint64_t kMaxAudioFileSize = 0xFFFFFFFFull;
}

// Only the low 16 bits select the label; higher bits are ignored, and types not listed share the
// general label. Allocation, reallocation and freeing all use this mapping, so their labels agree
// when the kit passes the same type.
MemLabelId GetAudioMemoryLabel(uint32_t memoryType)
{
    switch (memoryType & 0xFFFFu)
    {
        case AudioKit::MEMORY_STREAM_FILE:
        case AudioKit::MEMORY_STREAM_DECODE: return kMemFMODStream;
        case AudioKit::MEMORY_SAMPLEDATA: return kMemFMODSample;
        case AudioKit::MEMORY_DSP_OUTPUTBUFFER: return kMemFMODExtraDSP;
        default: return kMemFMOD;
    }
}

// Blocks are aligned to 16 bytes. When memory runs out, null is returned for the kit to handle.
void* AudioKitAllocate(unsigned int size, uint32_t type)
{
    return AllocateLabeled(size, 16, GetAudioMemoryLabel(type), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void* AudioKitReallocate(void* pointer, unsigned int size, uint32_t type)
{
    return ReallocateLabeled(pointer, size, 16, GetAudioMemoryLabel(type), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void AudioKitFree(void* pointer, uint32_t type)
{
    FreeLabeled(pointer, GetAudioMemoryLabel(type));
}

AudioKit::RESULT AudioKitFileOpen(const char* name, int, unsigned int* fileSize, void** handle, void**)
{
    if (name == nullptr || handle == nullptr)
        return AudioKit::ERR_INVALID_PARAM;
    AudioKit::RESULT download = AudioKit::OK;
    // A true result means the name was dealt with there, even if the opening failed, so its result
    // is passed on and no ordinary file is tried.
    if (OpenDownloadFileByName(name, fileSize, handle, download))
        return download;
    // Allocation and construction are separate so that running out of memory can be reported to
    // the kit as an error code.
    void* memory = AllocateLabeled(sizeof(FileAccessor), 16, kMemAudio, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        return AudioKit::ERR_MEMORY;
    FileAccessor* accessor = new (memory) FileAccessor();
    FileSystem* fileSystem = GetFileSystem();
    const std::string path = fileSystem != nullptr ? fileSystem->ToAbsolutePath(name) : std::string(name);
    FileEntry entry(path.c_str());
    if (!accessor->Open(entry, FileOpenMode::Read, 0))
    {
        // The kit gets no handle on failure and will not call close, so the accessor must be freed
        // here.
        ORVIX_DELETE(accessor, kMemAudio);
        return AudioKit::ERR_FILE_NOTFOUND;
    }
    const uint64_t size = entry.Size();
    // 4294967295 bytes is the largest size accepted; one more would become 0 in the cast to 32
    // bits below.
    if (size > kMaxAudioFileSize)
    {
        ErrorString(Format("The audio file \"%s\" is %llu bytes long; audio files of more than 4 GiB are not read.", path.c_str(), static_cast<unsigned long long>(size)));
        accessor->Close();
        ORVIX_DELETE(accessor, kMemAudio);
        return AudioKit::ERR_FILE_BAD;
    }
    if (fileSize != nullptr)
        *fileSize = static_cast<unsigned int>(size);
    *handle = accessor;
    return AudioKit::OK;
}

AudioKit::RESULT AudioKitFileClose(void* handle, void*)
{
    if (handle == nullptr)
        return AudioKit::ERR_FILE_BAD;
    AudioKit::RESULT download = AudioKit::OK;
    // A handle may belong to a download or be a FileAccessor, and the pointer alone does not tell.
    // The download side is asked first, here and in read and seek, and the cast is made only when
    // it declines.
    if (CloseDownloadFile(handle, download))
        return download;
    FileAccessor* accessor = static_cast<FileAccessor*>(handle);
    // The result is kept before the accessor is deleted; the accessor is freed even when closing
    // fails, so the handle must not be used again.
    const bool closed = accessor->Close();
    ORVIX_DELETE(accessor, kMemAudio);
    return closed ? AudioKit::OK : AudioKit::ERR_FILE_BAD;
}

AudioKit::RESULT AudioKitFileRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void*)
{
    if (handle == nullptr)
        return AudioKit::ERR_INTERNAL;
    AudioKit::RESULT download = AudioKit::OK;
    if (ReadDownloadFile(handle, buffer, size, bytesRead, download))
        return download;
    uint64_t read = 0;
    if (!static_cast<FileAccessor*>(handle)->Read(size, buffer, &read))
        return AudioKit::ERR_FILE_BAD;
    if (bytesRead != nullptr)
        *bytesRead = static_cast<unsigned int>(read);
    // A short read still delivers its bytes: asking for 4096 with 1000 left reports 1000 and end
    // of file. A read that ends exactly at the end returns OK, and the next one reports end of
    // file.
    return read < size ? AudioKit::ERR_FILE_EOF : AudioKit::OK;
}

AudioKit::RESULT AudioKitFileSeek(void* handle, unsigned int position, void*)
{
    if (handle == nullptr)
        return AudioKit::ERR_INTERNAL;
    AudioKit::RESULT download = AudioKit::OK;
    if (SeekDownloadFile(handle, position, download))
        return download;
    // The position counts from the start of the file. Widening from unsigned keeps positions above
    // 2 GiB positive.
    return static_cast<FileAccessor*>(handle)->Seek(static_cast<int64_t>(position), SeekOrigin::Begin) ? AudioKit::OK : AudioKit::ERR_FILE_BAD;
}
