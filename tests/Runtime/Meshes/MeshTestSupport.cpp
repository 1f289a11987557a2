// The shared device and stream helpers of the mesh tests.
#include "tests/Runtime/Meshes/MeshTestSupport.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "tools/DataWriter/TypeTreeByteSwap.h"

// Lends the mesh tests a logging graphics device and the means to turn a mesh or object into bytes
// and back. The device notes a call in its log, then passes it to the recording base; shared-data
// releases can be parked in a list and let go later. The scope object installs the device and, at
// the end, empties that list before destroying it. The stream helpers drive an object's transfer
// method through a cached writer or reader, joining the written blocks into one vector that the
// read helpers take back as a single block.
void MeshRecordingDevice::SetIndexBufferName(IndexBuffer* buffer, const char* name)
{
    calls.push_back(std::string("SetIndexBufferName ") + name);
    RecordingGfxDevice::SetIndexBufferName(buffer, name);
}

void MeshRecordingDevice::SetVertexBufferName(VertexBuffer* buffer, const char* name)
{
    calls.push_back(std::string("SetVertexBufferName ") + name);
    RecordingGfxDevice::SetVertexBufferName(buffer, name);
}

void MeshRecordingDevice::ReleaseSharedMeshData(ThreadSharedObject* data)
{
    // Logged even when the release is parked below, so the log shows when the data was handed
    // back, not when the reference was dropped.
    calls.push_back("ReleaseSharedMeshData");
    if (holdSharedData)
        held.push_back(data);
    else
        RecordingGfxDevice::ReleaseSharedMeshData(data);
}

// Calls the base class directly: going through the override would log a second release and, with
// holdSharedData set, append to the list being walked.
void MeshRecordingDevice::ReleaseHeld()
{
    for (ThreadSharedObject* data : held)
        RecordingGfxDevice::ReleaseSharedMeshData(data);
    // Emptying the list lets a test call this early and the scope's destructor call it again
    // without releasing an object twice.
    held.clear();
}

ScopedMeshDevice::ScopedMeshDevice()
    : device(*ORVIX_NEW(MeshRecordingDevice, kMemGfxDevice)())
{
    SetGfxDevice(&device);
}

ScopedMeshDevice::~ScopedMeshDevice()
{
    // Parked references go back through the device, so this has to come before the device is
    // destroyed.
    device.ReleaseHeld();
    DestroyGfxDevice();
}

std::vector<uint8_t> WriteMeshStream(Mesh& mesh, bool bigEndian, uint32_t options)
{
    // The raw index and vertex bytes are held the way the other machine holds them; the layout swap
    // below turns every typed field.
    const bool plain = mesh.GetMeshCompression() == 0 || (options & 0x4000) != 0;
    // The swap works on the caller's mesh itself, so the mesh stays altered until the matching
    // swap after the write.
    if (bigEndian && plain)
        mesh.SwapGeometryByteOrder();
    BlockMemoryCacheWriter sink(kMemSerialization);
    BinaryWriteTransfer transfer;
    CachedWriter& writer = transfer.SetupWrite(options, 0, 0);
    writer.InitWrite(sink);
    mesh.VirtualRedirectTransfer(transfer);
    writer.CompleteWriting();
    std::vector<uint8_t> bytes(static_cast<size_t>(sink.GetLength()));
    const size_t blockSize = sink.GetBlockSize();
    // Gathers the sink's equal-sized blocks; the last one may be partly filled, hence the min.
    // With blocks of 4 and 10 bytes written it copies 4, 4 and 2.
    for (size_t at = 0; at < bytes.size(); at += blockSize)
        std::memcpy(bytes.data() + at, sink.GetBlocks()[at / blockSize], std::min(blockSize, bytes.size() - at));
    if (bigEndian)
    {
        // A second swap undoes the first, giving the caller the mesh back in native order before
        // the type tree is built from it.
        if (plain)
            mesh.SwapGeometryByteOrder();
        TypeTree tree;
        // Built with the same options as the write, because the swap walks the bytes by this tree
        // and the two layouts must agree.
        GenerateTypeTree(mesh, tree, options);
        SwapStreamInPlace(tree, bytes, true);
    }
    return bytes;
}

// The options reach the native read alone, and bigEndian matters just to the converting read; the
// swapped read turns fields by its transfer type.
void ReadMeshStream(Mesh& mesh, const std::vector<uint8_t>& bytes, MeshReadKind kind, bool bigEndian, const TypeTree* storedTree, uint32_t options)
{
    const uint8_t* block = bytes.data();
    // The whole vector is presented as one block. The max keeps the block size at 1 or more when
    // the input is empty.
    MemoryCacherReadBlocks cacher(&block, bytes.size(), std::max<size_t>(bytes.size(), 1));
    if (kind == kReadNative)
    {
        BinaryReadTransfer transfer;
        CachedReader& reader = transfer.SetupRead(options, kMemBaseObject);
        reader.InitRead(cacher, 0, bytes.size());
        mesh.VirtualRedirectTransfer(transfer);
        reader.End();
    }
    else if (kind == kReadSwapped)
    {
        SwappedBinaryReadTransfer transfer;
        CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
        reader.InitRead(cacher, 0, bytes.size());
        mesh.VirtualRedirectTransfer(transfer);
        reader.End();
    }
    else
    {
        // Declared outside the branch because storedTree may point at it until the transfer has
        // ended.
        TypeTree own;
        if (storedTree == nullptr)
        {
            Mesh model(kMemDefault);
            GenerateTypeTree(model, own, 0);
            storedTree = &own;
        }
        ConvertingReadTransfer transfer;
        CachedReader& reader = transfer.SetupRead(storedTree->Root(), 0, bytes.size(), bigEndian ? kSwapEndianess : 0u, kMemBaseObject);
        reader.InitRead(cacher, 0, bytes.size());
        mesh.VirtualRedirectTransfer(transfer);
        reader.End();
    }
}

std::vector<uint8_t> WriteObjectStream(Object& object)
{
    BlockMemoryCacheWriter sink(kMemSerialization);
    BinaryWriteTransfer transfer;
    CachedWriter& writer = transfer.SetupWrite(0, 0, 0);
    writer.InitWrite(sink);
    object.VirtualRedirectTransfer(transfer);
    // Writing has to be completed before the sink's length and blocks are read.
    writer.CompleteWriting();
    std::vector<uint8_t> bytes(static_cast<size_t>(sink.GetLength()));
    const size_t blockSize = sink.GetBlockSize();
    for (size_t at = 0; at < bytes.size(); at += blockSize)
        std::memcpy(bytes.data() + at, sink.GetBlocks()[at / blockSize], std::min(blockSize, bytes.size() - at));
    return bytes;
}

// Reads with options 0, the same value WriteObjectStream writes with, so the two form a round
// trip.
void ReadObjectStream(Object& object, const std::vector<uint8_t>& bytes)
{
    const uint8_t* block = bytes.data();
    MemoryCacherReadBlocks cacher(&block, bytes.size(), std::max<size_t>(bytes.size(), 1));
    BinaryReadTransfer transfer;
    CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
    reader.InitRead(cacher, 0, bytes.size());
    object.VirtualRedirectTransfer(transfer);
    reader.End();
}
