// The errno translation shared by the POSIX-backed handlers.
#include "Runtime/Files/FileTypes.h"

#include <cerrno>

// The caller passes errno before another call can overwrite it. Codes without a case of their own,
// such as EEXIST or EINVAL, become OtherError.
FileError FileErrorFromErrno(int error)
{
    switch (error)
    {
        case 0:
            return FileError::None;
        case EPERM:
        case EACCES:
            return FileError::AccessDenied;
        case ENOENT:
            return FileError::NotFound;
        case EXDEV:
            return FileError::OtherHandler;
        default:
            return FileError::OtherError;
    }
}
