// The names of the files the streams and the download cache keep beside an archive's own files.
#pragma once

// Held open (with an exclusive advisory lock) while a folder is written or used.
inline constexpr char kCacheLockFileName[] = "__lock";
// An entry's or a cache folder's information text.
inline constexpr char kCacheInfoFileName[] = "__info";
// The extension of an entry's old copy while a download replaces it: stepped aside, never an entry.
inline constexpr char kCacheBackupExtension[] = "bak";
