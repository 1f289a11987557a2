// The kit's file callbacks over a web download: a download clip's sound reads the request's bytes
// through a cursor that holds the request, the read position and the expected file size.
#pragma once

#include <string>

#include "Platform/AudioKit/AudioKit.h"

class WWW;

// The four callbacks in the kit's shape. Open takes the request as the name and gives the request as
// the handle and the cursor as the user data; the others take them back. Until bytes have arrived
// and the progress is above 0 the expected size is unknown: open answers "not ready".
AudioKit::RESULT DownloadFileOpen(const char* name, int unicode, unsigned int* fileSize, void** handle, void** userData);
AudioKit::RESULT DownloadFileClose(void* handle, void* userData);
AudioKit::RESULT DownloadFileRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void* userData);
AudioKit::RESULT DownloadFileSeek(void* handle, unsigned int position, void* userData);

// The kit hands the open's user data to no later call and reaches downloads through the engine's
// file hooks, so a download is opened by a name this registers for the time of the sound's creation
// (the request keeps a reference meanwhile); the file hooks pass a handle of that name here.
std::string RegisterDownloadFileName(WWW* request);
void UnregisterDownloadFileName(const std::string& name);
// For the engine's file hooks: a registered name opens the download (true, with the result); a
// handle from such an open is a download's (true, with the result).
bool OpenDownloadFileByName(const char* name, unsigned int* fileSize, void** handle, AudioKit::RESULT& result);
bool CloseDownloadFile(void* handle, AudioKit::RESULT& result);
bool ReadDownloadFile(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, AudioKit::RESULT& result);
bool SeekDownloadFile(void* handle, unsigned int position, AudioKit::RESULT& result);
