// Reading a resource image file whole through the file system.
#pragma once

class ResourceImage;

// Always returns an image (allocated with kMemResource); a streamed one keeps only its path, and one whose
// file cannot be read is logged and left empty.
ResourceImage* ReadResourceImage(const char* path, bool streamed);
