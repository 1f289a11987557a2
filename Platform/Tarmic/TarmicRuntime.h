// Start and shutdown of the script runtime, its domain and its compiled-in images.
#pragma once

#include <cstddef>

struct TarmicClass;
struct TarmicClassSlot;
struct TarmicImage;
struct TarmicObject;

struct TarmicDomain
{
    const char* m_Name;
};

namespace Tarmic
{
    // The core library image; the class library's classes live in it.
    extern const char* const kCoreLibraryImageName;
    // The engine's script API image; its classes are added by the engine's script layer.
    extern const char* const kEngineImageName;

    // Where the runtime reports its errors (bad class definitions, misuse of the collector); the
    // runtime sits below the engine, so the engine hands it its log here. Null, or before the start,
    // the text goes to standard error.
    using ErrorReporter = void (*)(const char* message);

    struct RuntimeConfig
    {
        const char* m_DomainName;
        const char* m_AssembliesFolder;
        ErrorReporter m_ReportError = nullptr;
    };

    // Initialises the collector on the calling thread, which becomes the runtime's main thread
    // (finalizers run there), builds every registered class and its lookup tables.
    bool RuntimeStart(const RuntimeConfig& config);
    // Runs the finalizers still pending; the collector's heap stays (it cannot be torn down).
    void RuntimeShutdown();
    bool RuntimeIsRunning();

    TarmicDomain* GetDomain();

    // Registers a class with an image (the image is created on first mention). Works from static
    // initialisers; classes registered after the start are built at once.
    void RegisterClass(const char* imageName, TarmicClassSlot* slot);
    template<class T>
    struct ClassRegistration;

    TarmicImage* ImageFromName(const char* imageName);
    TarmicImage* GetCoreLibrary();
    const char* ImageGetName(const TarmicImage* image);
    // Exact, case-sensitive lookup; null when absent.
    TarmicClass* ClassFromName(const TarmicImage* image, const char* nameSpace, const char* name);
    // Every image, in registration order.
    size_t ImageCount();
    TarmicImage* ImageAt(size_t index);
}

// At namespace scope: TARMIC_REGISTER_CLASS("OrvixEngine.dll", OrvixEngine::Transform)
// A class in a static library is only kept when something references its object file, so script
// libraries are linked whole (an OBJECT library or --whole-archive).
#define TARMIC_REGISTER_CLASS_NAMED(ImageName, Type, Id) \
    static const bool Id = (::Tarmic::RegisterClass((ImageName), &::Tarmic::g_ClassSlot<Type>), true);
#define TARMIC_REGISTER_CLASS_JOIN2(a, b) a##b
#define TARMIC_REGISTER_CLASS_JOIN(a, b) TARMIC_REGISTER_CLASS_JOIN2(a, b)
// The counter, not the line, names the flag: two files compiled as one (a batch of test files) may
// register on the same line.
#define TARMIC_REGISTER_CLASS(ImageName, Type) \
    TARMIC_REGISTER_CLASS_NAMED(ImageName, Type, TARMIC_REGISTER_CLASS_JOIN(s_TarmicRegistration, __COUNTER__))
