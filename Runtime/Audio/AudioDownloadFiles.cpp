// Download files: cursors over a request's bytes, and the names and handles by which the engine's
// file hooks reach them.
#include "Runtime/Audio/AudioDownloadFiles.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <set>

#include "Platform/AudioKit/AudioKitResults.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/WWW.h"

namespace
{
    // Serves a web request's bytes to the sound kit as if they were a file. CreateFMODSoundFromWWW
    // registers a temporary name for the request and passes it to createSound; the file hooks
    // resolve that name through OpenDownloadFileByName, which opens a cursor and gives the cursor
    // itself out as the file handle. Later reads, seeks and the close arrive with that handle
    // alone and are matched against the set of open cursors before it is dereferenced. An open
    // cursor holds a reference on the request, so it goes on working after the name has been
    // unregistered.
    struct DownloadCursor
    {
        WWW* request = nullptr;
        unsigned int position = 0;
        unsigned int expectedSize = 0;
    };

    // Guards the names and the open cursors. The request offers no lock over its growing data, so
    // download clips make their sound only once the download is complete: the bytes read here no
    // longer change.
    std::mutex s_Mutex;
    // The map takes no reference: whoever registers a request keeps it alive until the name is
    // unregistered.
    std::map<std::string, WWW*> s_Names;
    std::set<DownloadCursor*> s_OpenCursors;
    // Changed only under the mutex and never reused, so registering one request twice gives two
    // separate names.
    uint64_t s_NextName = 1;

    // The expected total: what has arrived scaled by the progress. Unknown (0) while nothing has
    // arrived or the progress is not above 0 yet; past the kit's 32-bit sizes it is refused.
    bool ExpectedSize(WWW& request, unsigned int& expected)
    {
        const size_t downloaded = request.GetSize();
        const float progress = request.GetProgress();
        // Written as a negated comparison so that a NaN progress is refused too.
        if (downloaded == 0 || request.GetData() == nullptr || !(progress > 0.0f) || !std::isfinite(progress))
            return false;
        // For example, 500 bytes at progress 0.25 give 500 * 4 = 2000. A progress above 1 is
        // clamped to 1, so the total never falls below what has already arrived.
        const double total = static_cast<double>(downloaded) * (1.0 / static_cast<double>(std::min(progress, 1.0f)));
        if (total > static_cast<double>(std::numeric_limits<unsigned int>::max()))
            return false;
        expected = static_cast<unsigned int>(total);
        return true;
    }
}

// The name is not text here but the request's pointer in the shape the kit's callback demands, so
// passing a real string would be dereferenced as a request. The function takes no lock, which lets
// OpenDownloadFileByName call it while holding the mutex.
AudioKit::RESULT DownloadFileOpen(const char* name, int, unsigned int* fileSize, void** handle, void** userData)
{
    if (name == nullptr || handle == nullptr || userData == nullptr)
        return AudioKit::ERR_INVALID_PARAM;
    WWW* request = reinterpret_cast<WWW*>(const_cast<char*>(name));
    unsigned int expected = 0;
    // Checked before anything is allocated or retained, so a refused open leaves nothing to undo.
    if (!ExpectedSize(*request, expected))
        return AudioKit::ERR_NOTREADY;
    DownloadCursor* cursor = ORVIX_NEW(DownloadCursor, kMemAudio)();
    cursor->request = request;
    cursor->expectedSize = expected;
    // Paired with the Release in DownloadFileClose; between the two the cursor may use the request
    // freely.
    request->Retain();
    if (fileSize != nullptr)
        *fileSize = expected;
    *handle = request;
    *userData = cursor;
    return AudioKit::OK;
}

AudioKit::RESULT DownloadFileClose(void* handle, void* userData)
{
    if (handle == nullptr || userData == nullptr)
        return AudioKit::ERR_INVALID_PARAM;
    DownloadCursor* cursor = static_cast<DownloadCursor*>(userData);
    // The request is reached through the cursor, so its reference has to be given back before the
    // cursor is deleted.
    cursor->request->Release();
    ORVIX_DELETE(cursor, kMemAudio);
    return AudioKit::OK;
}

// Copies from the cursor's position and moves it on by what was delivered. With 1000 bytes arrived
// and the position at 900, a read of 256 copies 100, moves to 1000 and answers end of file with
// bytesRead 100. A read that ends exactly on the last byte is still OK; the one after it gets 0
// bytes and end of file.
AudioKit::RESULT DownloadFileRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void* userData)
{
    if (handle == nullptr || userData == nullptr)
        return AudioKit::ERR_INVALID_PARAM;
    DownloadCursor& cursor = *static_cast<DownloadCursor*>(userData);
    const size_t downloaded = cursor.request->GetSize();
    const uint8_t* data = cursor.request->GetData();
    if (downloaded < cursor.position || data == nullptr)
        return AudioKit::ERR_NOTREADY;
    const unsigned int count = static_cast<unsigned int>(std::min<size_t>(downloaded - cursor.position, size));
    if (count > 0 && buffer != nullptr)
        std::memcpy(buffer, data + cursor.position, count);
    cursor.position += count;
    if (bytesRead != nullptr)
        *bytesRead = count;
    return count < size ? AudioKit::ERR_FILE_EOF : AudioKit::OK;
}

AudioKit::RESULT DownloadFileSeek(void* handle, unsigned int position, void* userData)
{
    if (handle == nullptr || userData == nullptr)
        return AudioKit::ERR_INVALID_PARAM;
    DownloadCursor& cursor = *static_cast<DownloadCursor*>(userData);
    // Both bounds are inclusive, so seeking to the very end is allowed. A refused seek leaves the
    // position where it was.
    if (position > cursor.request->GetSize() || position > cursor.expectedSize)
        return AudioKit::ERR_FILE_SEEK;
    cursor.position = position;
    return AudioKit::OK;
}

std::string RegisterDownloadFileName(WWW* request)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    // Not a path: the file hooks try registered names before the file system.
    const std::string name = Format("orvix-download:%llu", static_cast<unsigned long long>(s_NextName++));
    s_Names[name] = request;
    return name;
}

void UnregisterDownloadFileName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Names.erase(name);
}

// The return value says only whether the name is a download's; whether the open worked is in
// result. A registered name whose open fails therefore still returns true, and handle is left
// untouched.
bool OpenDownloadFileByName(const char* name, unsigned int* fileSize, void** handle, AudioKit::RESULT& result)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    const auto found = name != nullptr ? s_Names.find(name) : s_Names.end();
    if (found == s_Names.end())
        return false;
    void* request = nullptr;
    void* cursor = nullptr;
    result = DownloadFileOpen(reinterpret_cast<const char*>(found->second), 0, fileSize, &request, &cursor);
    if (result == AudioKit::OK)
    {
        // The cursor becomes the handle because later hook calls carry no user data. Recording it
        // here is what lets OpenCursor recognise it.
        s_OpenCursors.insert(static_cast<DownloadCursor*>(cursor));
        *handle = cursor;
    }
    return true;
}

namespace
{
    // The cursor when the handle is an open download's.
    DownloadCursor* OpenCursor(void* handle)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        DownloadCursor* cursor = static_cast<DownloadCursor*>(handle);
        // Only the pointer's value is compared, so a handle that belongs to some other file is
        // never dereferenced.
        return s_OpenCursors.count(cursor) != 0 ? cursor : nullptr;
    }
}

bool CloseDownloadFile(void* handle, AudioKit::RESULT& result)
{
    DownloadCursor* cursor = OpenCursor(handle);
    if (cursor == nullptr)
        return false;
    {
        // OpenCursor has already let go of the mutex, which is not recursive. The entry goes
        // before the cursor is deleted; otherwise a later allocation at the same address could
        // pass for an open download.
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_OpenCursors.erase(cursor);
    }
    result = DownloadFileClose(cursor->request, cursor);
    return true;
}

bool ReadDownloadFile(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, AudioKit::RESULT& result)
{
    DownloadCursor* cursor = OpenCursor(handle);
    if (cursor == nullptr)
        return false;
    result = DownloadFileRead(cursor->request, buffer, size, bytesRead, cursor);
    return true;
}

bool SeekDownloadFile(void* handle, unsigned int position, AudioKit::RESULT& result)
{
    DownloadCursor* cursor = OpenCursor(handle);
    if (cursor == nullptr)
        return false;
    result = DownloadFileSeek(cursor->request, position, cursor);
    return true;
}

// Returns null without a system or a request, and also when creation fails; only the last case
// records the error text and code.
AudioKit::Sound* AudioManager::CreateFMODSoundFromWWW(WWW* request, int32_t audioType, int32_t format, int32_t frequency, int32_t channels, bool stream, bool compressed)
{
    if (m_FMODSystem == nullptr || request == nullptr)
        return nullptr;
    AudioKit::CREATESOUNDEXINFO exinfo{};
    exinfo.cbsize = static_cast<int>(sizeof(exinfo));
    exinfo.suggestedsoundtype = static_cast<AudioKit::SOUND_TYPE>(audioType);
    exinfo.format = static_cast<AudioKit::SOUND_FORMAT>(format);
    exinfo.defaultfrequency = frequency;
    exinfo.numchannels = channels;
    exinfo.userdata = request;
    uint32_t mode = AudioKit::MODE_3D | AudioKit::MODE_LOOP_NORMAL;
    // Streaming takes precedence: compressed is looked at only when stream is false.
    mode |= stream ? AudioKit::MODE_CREATESTREAM : compressed ? AudioKit::MODE_CREATECOMPRESSEDSAMPLE : AudioKit::MODE_CREATESAMPLE;
    if (audioType == 16)
        mode |= AudioKit::MODE_OPENRAW;
    const std::string name = RegisterDownloadFileName(request);
    AudioKit::Sound* sound = nullptr;
    const AudioKit::RESULT result = m_FMODSystem->createSound(name.c_str(), mode, &exinfo, &sound);
    // Done before the result is checked, so the name disappears on failure as well. A stream keeps
    // reading afterwards, since its reads go by handle and not by name.
    UnregisterDownloadFileName(name);
    if (result != AudioKit::OK)
    {
        m_LastErrorString = AudioKit::DescribeResult(result);
        m_LastFMODErrorResult = static_cast<int32_t>(result);
        return nullptr;
    }
    // The kit's setMode replaces the placement with the loop mode: the 3D flag is given again.
    sound->setMode(AudioKit::MODE_LOOP_OFF | (mode & AudioKit::MODE_3D));
    return sound;
}
