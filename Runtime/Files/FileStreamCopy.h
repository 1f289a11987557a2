// Copying one file's bytes to another through two accessors, for copies between or within handlers.
#pragma once

struct FileEntry;

// Opens the source for reading and the destination for writing and streams the bytes through a
// buffer of at most 65536 bytes. True only when every byte arrived and the destination closed cleanly.
bool StreamFileCopy(const FileEntry& source, const FileEntry& destination);
