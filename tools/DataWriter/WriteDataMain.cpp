// orvix-write-data: writes a serialized file holding a sample game object with its transform, or
// with --builtin-resources the built-in resource file into a folder, or with --mesh one Mesh (a cube or
// a quad: positions, normals, uvs, 16-bit indices) at a compression level or in the stored version-5
// layout, or with --audio-clip two clips of a generated sine (WAV and Ogg Vorbis, in
// "<output path>.resource"), or with --font one dynamic font over a font file's bytes with its
// material, or with --texture one Texture2D of a PNG or JPEG file (full mip chain, named after the
// file), or with --light-probes a baked LightProbes lattice of nx x ny x nz probes one unit apart
// (every count at least 2) lit by a grey ambient and one sun, in the format version and byte order
// asked for; or with --web-archive a web-stream archive of the files given (see WebArchiveWriter.h);
// or with --movie a test movie (Ogg Theora, frame k one flat colour derived from k, and a tone).
// Usage:
//   orvix-write-data --movie [--size <w>x<h>] [--frames N] [--rate N] [--no-tone] <output path>
//   orvix-write-data --web-archive [--stored] [--format 1|2|3] [--archive-file <name>=<file>]...
//                    [--level-end] <output path>
//   orvix-write-data [--version N] [--big-endian] [--no-type-trees] [--builtin-resources]
//                    [--mesh cube|quad [--mesh-compression 0..3] [--mesh-version5]] [--audio-clip]
//                    [--font <font file>] [--texture <PNG or JPEG>] [--light-probes <nx>x<ny>x<nz>] <output path>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/MovieWriter/MovieWriter.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSamples.h"
#include "Runtime/Audio/AudioClip.h"
#include "tools/DataWriter/AudioClipWriter.h"
#include "tools/DataWriter/BuiltinResourcesWriter.h"
#include "tools/DataWriter/FontWriter.h"
#include "tools/DataWriter/LightProbeBaker.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DataWriter/TextureWriter.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DataWriter/WebArchiveWriter.h"

namespace
{
    int Usage()
    {
        std::fprintf(stderr, "usage: orvix-write-data [--version N] [--big-endian] [--no-type-trees] [--builtin-resources] "
            "[--mesh cube|quad [--mesh-compression 0..3] [--mesh-version5]] [--audio-clip] [--font <font file>] "
            "[--texture <PNG or JPEG>] [--light-probes <nx>x<ny>x<nz>] <output path>\n"
            "       orvix-write-data --web-archive [--stored] [--format 1|2|3] [--archive-file <name>=<file>]... "
            "[--level-end] <output path>\n"
            "       orvix-write-data --movie [--size <w>x<h>] [--frames N] [--rate N] [--no-tone] <output path>\n");
        return 2;
    }

    int WriteSample(const SerializedFileWriteSettings& settings, const char* output)
    {
        GameObject* sample = CreateGameObject("Sample", "Transform", nullptr);
        if (sample == nullptr)
        {
            std::fprintf(stderr, "orvix-write-data: the sample game object could not be made\n");
            return 1;
        }
        SerializedFileWriter writer(settings);
        writer.AddObject(sample);
        for (size_t i = 0; i < sample->GetComponentCount(); ++i)
            writer.AddObject(sample->GetComponentPtrAtIndex(i));
        const bool written = writer.WriteToFile(output);
        DestroyGameObjectHierarchy(*sample);
        return written ? 0 : 1;
    }
}

struct MeshOptions
{
    const char* shape = nullptr;
    int compression = 0;
    bool version5 = false;
};

namespace
{
    int WriteMesh(const SerializedFileWriteSettings& settings, const MeshOptions& options, const char* output)
    {
        Object* object = Object::Produce(Mesh::kClassID, 0, kMemDefault, kCreateNormal);
        if (object == nullptr)
        {
            std::fprintf(stderr, "orvix-write-data: the mesh could not be made\n");
            return 1;
        }
        Mesh& mesh = static_cast<Mesh&>(*object);
        const bool cube = std::strcmp(options.shape, "cube") == 0;
        mesh.SetName(cube ? "Cube" : "Quad");
        BuildSampleMesh(mesh, cube ? kMeshSampleCube : kMeshSampleQuad);
        mesh.SetMeshCompression(static_cast<uint8_t>(options.compression));
        mesh.SetWritesVersion5Layout(options.version5);
        // The raw index and vertex bytes are stored as the other machine holds them; the writer's
        // layout swap turns every typed field. The compressed form has no raw geometry bytes, and the
        // version-5 layout only its index bytes.
        const bool swapIndices = settings.bigEndian && (options.version5 || options.compression == 0);
        const bool swapVertices = settings.bigEndian && !options.version5 && options.compression == 0;
        if (swapVertices)
            mesh.SwapGeometryByteOrder();
        else if (swapIndices)
            mesh.SwapIndexBufferBytes();
        SerializedFileWriter writer(settings);
        writer.AddObject(&mesh);
        const bool written = writer.WriteToFile(output);
        DestroySingleObject(&mesh);
        return written ? 0 : 1;
    }
}

namespace
{
    // The resource file is named beside the output; the clips name it by its file name, which the
    // player resolves in the data folder.
    int WriteAudioClips(const SerializedFileWriteSettings& settings, const char* output)
    {
        const std::string resourcePath = std::string(output) + ".resource";
        const size_t slash = resourcePath.find_last_of('/');
        const std::string resourceName = slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1);
        SerializedFileWriter writer(settings);
        AudioClip* clips[2] = {};
        bool written = AddSineClips(writer, SineClipSettings(), resourcePath, resourceName, clips);
        written = written && writer.WriteToFile(output);
        for (AudioClip* clip : clips)
            if (clip != nullptr)
                DestroySingleObject(clip);
        return written ? 0 : 1;
    }
}

namespace
{
    // The font is set up from its bytes before it is written, so it is stored under its family name
    // and with its own metrics. Bytes FreeType cannot open write nothing.
    int WriteFont(const SerializedFileWriteSettings& settings, const char* fontFile, const char* output)
    {
        const int32_t kMaterialClassID = 21;
        Object* object = Object::Produce(TextRenderingPrivate::Font::kClassID, 0, kMemDefault, kCreateNormal);
        auto* font = dynamic_cast<TextRenderingPrivate::Font*>(object);
        if (font == nullptr)
        {
            std::fprintf(stderr, "orvix-write-data: the font could not be made\n");
            if (object != nullptr)
                DestroySingleObject(object);
            return 1;
        }
        font->Reset();
        std::string error;
        if (!MakeDynamicFontFromFile(*font, fontFile, {}, kBuiltinFontSize, error))
        {
            std::fprintf(stderr, "orvix-write-data: %s\n", error.c_str());
            DestroySingleObject(font);
            return 1;
        }
        TextRenderingPrivate::SetupDynamicFont(*font);
        const std::string name = font->m_FontNames.empty() ? std::string("Font") : font->m_FontNames.front();
        font->SetName(name.c_str());
        SerializedFileWriter writer(settings);
        writer.AddObject(font);
        Object* material = Object::GetClassInfo(kMaterialClassID) != nullptr ? Object::Produce(kMaterialClassID, 0, kMemDefault, kCreateNormal) : nullptr;
        if (material != nullptr)
        {
            // Stored without a shader (a reset would ask for the error shader, which a tool has
            // no lookup for): the engine that loads it draws it with its error shader.
            material->SetName(name.c_str());
            font->m_DefaultMaterial.SetInstanceID(material->GetInstanceID());
            writer.AddObject(material);
        }
        const bool written = writer.WriteToFile(output);
        if (material != nullptr)
            DestroySingleObject(material);
        DestroySingleObject(font);
        return written ? 0 : 1;
    }

    int WriteTexture(const SerializedFileWriteSettings& settings, const char* imagePath, const char* output)
    {
        Texture2D* texture = MakeTextureFromImageFile(imagePath);
        if (texture == nullptr)
            return 1;
        SerializedFileWriter writer(settings);
        writer.AddObject(texture);
        const bool written = writer.WriteToFile(output);
        DestroySingleObject(texture);
        return written ? 0 : 1;
    }
}

namespace
{
    // "<nx>x<ny>x<nz>" with three decimal counts; false for anything else.
    bool ParseLattice(const char* text, int32_t counts[3])
    {
        const char* at = text;
        for (int k = 0; k < 3; ++k)
        {
            char* end = nullptr;
            const long value = std::strtol(at, &end, 10);
            if (end == at || value < 0 || value > 1024)
                return false;
            counts[k] = int32_t(value);
            if (k < 2)
            {
                if (*end != 'x')
                    return false;
                at = end + 1;
            }
            else if (*end != 0)
            {
                return false;
            }
        }
        return true;
    }

    int WriteLightProbes(const SerializedFileWriteSettings& settings, const int32_t counts[3], const char* output)
    {
        if (counts[0] < 2 || counts[1] < 2 || counts[2] < 2)
        {
            std::fprintf(stderr, "orvix-write-data: a light probe lattice needs at least 2 probes along each axis (got %dx%dx%d)\n", counts[0],
                counts[1], counts[2]);
            return 1;
        }
        BakeScene scene;
        scene.ambient = ColorRGBAf(0.25f, 0.25f, 0.3f, 1.0f);
        BakeLight sun;
        sun.toLight = Normalize(Vector3f(0.4f, 1.0f, 0.3f));
        sun.color = ColorRGBAf(1.0f, 0.95f, 0.85f, 1.0f);
        scene.lights.push_back(sun);
        const Vector3f extent(float(counts[0] - 1), float(counts[1] - 1), float(counts[2] - 1));
        LightProbes* probes = MakeLightProbeLattice(Vector3f(0.0f, 0.0f, 0.0f), extent, counts[0], counts[1], counts[2], scene);
        if (probes == nullptr)
        {
            std::fprintf(stderr, "orvix-write-data: the light probe lattice could not be made\n");
            return 1;
        }
        SerializedFileWriter writer(settings);
        writer.AddObject(probes);
        const bool written = writer.WriteToFile(output);
        DestroySingleObject(probes);
        return written ? 0 : 1;
    }
}

namespace
{
    // The movie's options after --movie; 2 for a command line that is not one.
    int RunMovieCommand(int argc, char** argv)
    {
        TestMovieOptions options;
        const char* output = nullptr;
        for (int i = 2; i < argc; ++i)
        {
            const bool hasValue = i + 1 < argc;
            if (std::strcmp(argv[i], "--size") == 0 && hasValue)
            {
                if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2)
                    return 2;
            }
            else if (std::strcmp(argv[i], "--frames") == 0 && hasValue)
                options.frames = std::atoi(argv[++i]);
            else if (std::strcmp(argv[i], "--rate") == 0 && hasValue)
                options.framesPerSecond = std::atoi(argv[++i]);
            else if (std::strcmp(argv[i], "--no-tone") == 0)
                options.tone = false;
            else if (argv[i][0] != '-' && output == nullptr)
                output = argv[i];
            else
                return 2;
        }
        if (output == nullptr)
            return 2;
        std::string error;
        if (!WriteTestMovieFile(options, output, error))
        {
            std::fprintf(stderr, "orvix-write-data: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
}

int main(int argc, char** argv)
{
    // Archives and movies need none of the engine's classes.
    if (argc > 1 && std::strcmp(argv[1], "--web-archive") == 0)
    {
        const int status = RunWebArchiveCommand(argc, argv, 2);
        return status == 2 ? Usage() : status;
    }
    if (argc > 1 && std::strcmp(argv[1], "--movie") == 0)
    {
        const int status = RunMovieCommand(argc, argv);
        return status == 2 ? Usage() : status;
    }
    SerializedFileWriteSettings settings;
    const char* output = nullptr;
    bool builtinResources = false;
    bool audioClip = false;
    const char* fontFile = nullptr;
    const char* textureImage = nullptr;
    bool lightProbes = false;
    int32_t latticeCounts[3] = {};
    MeshOptions mesh;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--mesh") == 0 && i + 1 < argc)
        {
            mesh.shape = argv[++i];
            if (std::strcmp(mesh.shape, "cube") != 0 && std::strcmp(mesh.shape, "quad") != 0)
                return Usage();
            continue;
        }
        if (std::strcmp(argv[i], "--mesh-compression") == 0 && i + 1 < argc)
        {
            const char* level = argv[++i];
            if (level[0] < '0' || level[0] > '3' || level[1] != 0)
                return Usage();
            mesh.compression = level[0] - '0';
            continue;
        }
        if (std::strcmp(argv[i], "--texture") == 0 && i + 1 < argc)
        {
            textureImage = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--light-probes") == 0 && i + 1 < argc)
        {
            if (!ParseLattice(argv[++i], latticeCounts))
                return Usage();
            lightProbes = true;
            continue;
        }
        if (std::strcmp(argv[i], "--mesh-version5") == 0)
        {
            mesh.version5 = true;
            continue;
        }
        if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc)
        {
            fontFile = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--version") == 0 && i + 1 < argc)
            settings.version = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (std::strcmp(argv[i], "--big-endian") == 0)
            settings.bigEndian = true;
        else if (std::strcmp(argv[i], "--no-type-trees") == 0)
            settings.typeTrees = false;
        else if (std::strcmp(argv[i], "--builtin-resources") == 0)
            builtinResources = true;
        else if (std::strcmp(argv[i], "--audio-clip") == 0)
            audioClip = true;
        else if (argv[i][0] != '-' && output == nullptr)
            output = argv[i];
        else
            return Usage();
    }
    if (output == nullptr)
        return Usage();

    CurrentThread::SetMainThread();
    MemoryManager::InitializeMainThread();
    InitCleanupRegistry::RunInitializers();
    RegisterEngineClassesForTools();
    CreateFileSystem();

    // The built-in rows are the player's own table, so this file matches the one orvix-build-data
    // writes when the settings are the defaults.
    int result = 0;
    if (builtinResources)
        result = WriteBuiltinResourcesFile(output, settings) ? 0 : 1;
    else if (fontFile != nullptr)
        result = WriteFont(settings, fontFile, output);
    else if (audioClip)
        result = WriteAudioClips(settings, output);
    else if (textureImage != nullptr)
        result = WriteTexture(settings, textureImage, output);
    else if (lightProbes)
        result = WriteLightProbes(settings, latticeCounts, output);
    else if (mesh.shape != nullptr)
        result = WriteMesh(settings, mesh, output);
    else
        result = WriteSample(settings, output);

    DestroyFileSystem();
    CleanupClassRegistrations();
    InitCleanupRegistry::RunCleanups();
    return result;
}
