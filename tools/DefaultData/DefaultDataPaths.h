#pragma once
// The folder of the default data's sources in the checkout, where the files its scenes read lie (the
// first scene's cube texture). It differs in every checkout, so it comes from one small source that
// orvix_build_paths() writes (see cmake/OrvixBatching.cmake), not from the scenes' compile commands.

namespace BuildPaths
{
    extern const char* const kDefaultDataSourceFolder;
}
