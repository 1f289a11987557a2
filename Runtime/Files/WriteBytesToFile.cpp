// WriteBytesToFile over File.
#include "Runtime/Files/WriteBytesToFile.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/File.h"

bool WriteBytesToFile(const void* data, size_t size, const char* path)
{
    // Null data is accepted with size 0, which leaves an empty file.
    if (path == nullptr || (data == nullptr && size != 0))
        return false;
    File file;
    if (!file.Open(path, FileOpenMode::Write))
    {
        ErrorString(Format("Could not open file %s for writing.", path));
        return false;
    }
    const bool written = size == 0 || file.Write(data, size);
    if (!written)
        ErrorString(Format("Could not write %zu bytes to file %s.", size, path));
    // Close runs after a failed write too, and its own failure turns a completed write into false.
    const bool closed = file.Close();
    return written && closed;
}
