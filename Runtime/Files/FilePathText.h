// The path-text tests the file handlers share that the core path functions do not offer.
#pragma once

namespace FilePathText
{
    // Start of the text after the last "/", else after the last backslash, else the whole path.
    const char* LastComponent(const char* path);
    // Whether `text` begins with `prefix`.
    bool StartsWith(const char* text, const char* prefix);
}
