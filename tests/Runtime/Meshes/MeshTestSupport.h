// What the mesh tests share: a recording device installed for a test, and the stored form of a
// mesh (or any object) written and read back through each transfer kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Meshes/Mesh.h"
#include "tests/Runtime/GfxDevice/Support/RecordingGfxDevice.h"

// The recording device with the buffer names and shared-data releases written to its call log.
class MeshRecordingDevice : public RecordingGfxDevice
{
public:
    void SetIndexBufferName(IndexBuffer* buffer, const char* name) override;
    void SetVertexBufferName(VertexBuffer* buffer, const char* name) override;
    void ReleaseSharedMeshData(ThreadSharedObject* data) override;
    // When set, releases are kept (as a threaded device holds them until its worker is done).
    bool holdSharedData = false;
    std::vector<ThreadSharedObject*> held;
    void ReleaseHeld();
};

// Installs the device for its lifetime.
class ScopedMeshDevice
{
public:
    ScopedMeshDevice();
    ~ScopedMeshDevice();
    MeshRecordingDevice& device;
};

enum MeshReadKind
{
    kReadNative = 0,
    kReadSwapped = 1,
    kReadConverting = 2,
};

// The streamed write; bigEndian stores it as a machine of the other byte order would.
std::vector<uint8_t> WriteMeshStream(Mesh& mesh, bool bigEndian, uint32_t options = 0);
// Reads into the mesh. The converting read uses the tree given, else the mesh's own type tree.
void ReadMeshStream(Mesh& mesh, const std::vector<uint8_t>& bytes, MeshReadKind kind, bool bigEndian = false,
    const class TypeTree* storedTree = nullptr, uint32_t options = 0);

// Any object's stored form through the native binary transfers.
std::vector<uint8_t> WriteObjectStream(Object& object);
void ReadObjectStream(Object& object, const std::vector<uint8_t>& bytes);
