// The memory label name table.
#include "Runtime/Core/Memory/MemLabel.h"

namespace
{
    // Maps memory labels to printable names and tells which labels are temporary. The table is
    // indexed directly by label value, so its order must follow the label numbering: an entry
    // inserted in the middle shifts every later name. Too many entries fail to compile, but too
    // few leave null pointers at the end. Both functions read only constant data, so they work
    // before the memory manager exists.
    const char* const kMemLabelNames[kMemLabelCount] =
    {
        "Default", // 0
        "Permanent", // 1
        "NewDelete", // 2
        "MallocFree", // 3
        "Thread", // 4
        "PVS", // 5
        "Manager", // 6
        "DynamicGeometry", // 7
        "VertexData", // 8
        "ImmediateGeometry", // 9
        "Geometry", // 10
        "BatchedGeometry", // 11
        "Particles", // 12
        "Texture", // 13
        "Shader", // 14
        "TextureCache", // 15
        "GfxDevice", // 16
        "GfxThread", // 17
        "Animation", // 18
        "Audio", // 19
        "AudioData", // 20
        "AudioProcessing", // 21
        "AudioTemp", // 22
        "FMOD", // 23
        "FMODStream", // 24
        "FMODSample", // 25
        "FMODExtraDSP", // 26
        "Font", // 27
        "Physics", // 28
        "Physics2D", // 29
        "Serialization", // 30
        "Input", // 31
        "IO", // 32
        "IO2", // 33
        "ThreadStack", // 34
        "JobScheduler", // 35
        "TextAsset", // 36
        "GarbageCollector", // 37
        "GLib", // 38
        "GLibImage", // 39
        "Tarmic", // 40
        "TarmicCode", // 41
        "ScriptingNativeRuntime", // 42
        "BaseObject", // 43
        "Resource", // 44
        "Renderer", // 45
        "Transform", // 46
        "File", // 47
        "Network", // 48
        "WebCam", // 49
        "Profiler", // 50
        "MemoryProfiler", // 51
        "MemoryProfilerString", // 52
        "Culling", // 53
        "Skinning", // 54
        "Terrain", // 55
        "TerrainPhysics", // 56
        "Shadow", // 57
        "STL", // 58
        "String", // 59
        "StaticString", // 60
        "DynamicArray", // 61
        "UTF16String", // 62
        "Utility", // 63
        "Curl", // 64
        "PoolAlloc", // 65
        "AI", // 66
        "AssetServerCache", // 67
        "TypeTree", // 68
        "ScriptManager", // 69
        "Procedural", // 70
        "Sprites", // 71
        "GI", // 72
        "OrvixNet", // 73
        "ClusterRenderer", // 74
        "ClusterInput", // 75
        "Director", // 76
        "GPUMemory", // 77
        "CloudService", // 78
        "WebRequest", // 79
        "VR", // 80
        "SceneManager", // 81
        "EditorGui", // 82
        "EditorUtility", // 83
        "VersionControl", // 84
        "UndoBuffer", // 85
        "Undo", // 86
        "AssetDatabase", // 87
        "StreamingManager", // 88
        "PreviewImage", // 89
        "AssetImporter", // 90
        "FBXImporter", // 91
        "EditorGi", // 92
        "Yaml", // 93
        "", // 94
        "CADImporter", // 95
        "OrvixConnect", // 96
        "TempAlloc", // 97
        "WebViewCallback", // 98
        "TempJobAlloc", // 99
        "TempOverflow", // 100
        "PS3VideoMemory", // 101
        "PS3RingBuffers", // 102
        "PS3RSXBuffers", // 103
        "PS3DelayedRelease", // 104
        "PSP2GXMBuffers", // 105
        "PSP2GXMVertexData", // 106
        "PS4ShaderUcode", // 107
        "WinRTTLS", // 108
        "XboxOneGpuMemory", // 109
        "GIS", // 110
        "WiiUMP4", // 111
        "CafeOSDynLoad", // 112
        "InvalidAlloc", // 113
        "SketchUp", // 114
    };
}

// Returns a string literal that the caller must not free. It does not allocate, which lets the
// out-of-memory report use it.
const char* GetMemLabelName(MemLabelId label)
{
    // The manager numbers custom allocators from kMemLabelCount upwards, so the first of them
    // already falls outside the table. Negative labels, such as the -1 of a failed registration,
    // get the same name.
    if (label < 0 || label >= kMemLabelCount)
        return "Custom";
    return kMemLabelNames[label];
}

// The manager's constructor seeds its temporary flags from this test. A label added here is
// therefore counted among the temporary blocks made before the allocators are ready, and falls
// back to the default label when its own allocator cannot resize a block.
bool IsTempMemLabel(MemLabelId label)
{
    // Compared one by one because the labels are not contiguous: the name table has
    // "WebViewCallback" between "TempAlloc" and "TempJobAlloc", so a range test would include it.
    return label == kMemTempAlloc || label == kMemTempJobAlloc || label == kMemTempOverflow;
}
