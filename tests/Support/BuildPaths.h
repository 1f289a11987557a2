#pragma once
// Where the programs and data of this build tree and the fixture files of this checkout lie, for the
// tests and benchmarks that start the programs or read the files. The paths differ in every checkout,
// so they come from one small source that orvix_build_paths() writes for each binary (see
// cmake/OrvixBatching.cmake) rather than from the compile commands of the sources that read them;
// a binary defines only the names it reads. Every path is absolute: the binaries run from any working
// directory, and some tests change it or start programs in other ones.

namespace BuildPaths
{
    // The programs of the build tree.
    extern const char* const kPlayerPath;
    extern const char* const kStallingPlayerPath;
    extern const char* const kTracingPlayerPath;
    extern const char* const kFixturePlayerPath;
    extern const char* const kGITexelPlayerPath;
    extern const char* const kSessionPlayerPath;
    extern const char* const kLayoutPlayerPath;
    extern const char* const kNetPeerPath;
    extern const char* const kNetServicesPath;
    extern const char* const kBuildDataPath;
    extern const char* const kWriteDataPath;
    // The demo levels' bundle the build writes (it holds Data/).
    extern const char* const kDefaultBundlePath;
    // The game's bundle the build writes (it holds Data/), the player's fallback.
    extern const char* const kGameBundlePath;
    // The checkout's folders of references, recorded feeds and golden images.
    extern const char* const kHostTestsSourceFolder;
    extern const char* const kGameTestsSourceFolder;
    extern const char* const kGLESGoldenDir;
    extern const char* const kTextGoldenDir;
    extern const char* const kUIGoldenDir;
    extern const char* const kIMGUIGoldenDir;
}
