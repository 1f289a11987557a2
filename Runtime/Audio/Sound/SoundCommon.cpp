// The sound layer's shared pieces: type tags, the main-thread rule and the loop watchdog.
#include "Runtime/Audio/Sound/SoundCommon.h"

#include <cassert>
#include <cstring>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Time/TimeSinceStartup.h"
#include "Runtime/Core/Utilities/Crc32.h"

// The tag is the checksum of exactly these characters, so editing a text also changes the tag that
// names its owner's type.
const char* const kSoundChannelUserDataText = "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";
const char* const kSoundInstanceUserDataText = "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]";

namespace
{
    uint32_t TextCrc(const char* text)
    {
        return Crc32Finish(Crc32Update(Crc32Init(), text, std::strlen(text)));
    }
}

uint32_t SoundChannelUserDataTag()
{
    // A function-local static is computed on the first call, and the language lets just one thread
    // do it.
    static const uint32_t tag = TextCrc(kSoundChannelUserDataText);
    return tag;
}

uint32_t SoundInstanceUserDataTag()
{
    static const uint32_t tag = TextCrc(kSoundInstanceUserDataText);
    return tag;
}

namespace
{
    // Compilers spell a signature's pointers and references differently ("T *f" or "T* f"); the
    // logged text always takes the second form.
    std::string NormalizeSignature(const char* signature)
    {
        std::string out;
        for (const char* c = signature; *c != 0; ++c)
        {
            // The space before a pointer or reference mark is dropped here and put back behind it
            // below: "T *f" first loses its space, giving "T*", and then gains one before the
            // name, giving "T* f".
            if (*c == ' ' && (c[1] == '*' || c[1] == '&'))
                continue;
            out += *c;
            const bool pointer = *c == '*' || *c == '&';
            const char next = c[1];
            // No space follows a mark that ends the text or stands before another mark, a closing
            // bracket or a comma, so "T **f" becomes "T** f" and "(T *)" becomes "(T*)".
            if (pointer && next != 0 && next != ' ' && next != '*' && next != '&' && next != ')' && next != ',' && next != '>')
                out += ' ';
        }
        return out;
    }
}

bool SoundCheckMainThread(const char* signature)
{
    if (CurrentThread::IsMainThread())
        return true;
    // With NDEBUG defined the assert vanishes, and the logged error and the false answer take
    // over.
    assert(false && "sound layer called off the main thread");
    ErrorString(Format("Function %s may only be called from main thread!", NormalizeSignature(signature).c_str()));
    return false;
}

double SoundWatchStart()
{
    return GetTimeSinceStartup();
}

bool SoundStuckInLoop(double start, const char* file, int line)
{
    if (GetTimeSinceStartup() - start <= 15.0)
        return false;
    ErrorString(Format("Stuck in loop at %s line %d", file, line));
    return true;
}
