// The kit's memory and file hooks over the engine: every kit allocation under the label of its
// memory type, every file through the engine's file system.
#pragma once

#include <cstdint>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Core/Memory/MemLabel.h"

MemLabelId GetAudioMemoryLabel(uint32_t memoryType);

void* AudioKitAllocate(unsigned int size, uint32_t type);
void* AudioKitReallocate(void* pointer, unsigned int size, uint32_t type);
void AudioKitFree(void* pointer, uint32_t type);

AudioKit::RESULT AudioKitFileOpen(const char* name, int unicode, unsigned int* fileSize, void** handle, void** userData);
AudioKit::RESULT AudioKitFileClose(void* handle, void* userData);
AudioKit::RESULT AudioKitFileRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void* userData);
AudioKit::RESULT AudioKitFileSeek(void* handle, unsigned int position, void* userData);
