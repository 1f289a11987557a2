// The draw entry points between renderers and the device: one sub-mesh of a mesh with the vertex
// layout a pass needs, and the world matrix of a render node. The renderer components, text and GUI
// styles below the rendering library draw through them, on the device their caller hands down.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
struct Matrix4x4f;
class Mesh;
struct MeshBuffers;
struct BatchedRenderNode;
struct VertexChannelBindings;

// The sub-mesh index clamped to the last sub-mesh (0 without sub-meshes).
uint32_t ClampSubMeshIndex(const Mesh& mesh, int32_t subMeshIndex);

// Draws one sub-mesh (clamped) with the buffers' streams, strips expanded to triangles while a
// program of stage 4 or 5 is bound; an empty range draws nothing.
void DrawMeshRaw(GfxDevice& device, const MeshBuffers& buffers, const Mesh& mesh, const VertexChannelBindings& channels, int32_t subMeshIndex);
// Prepares the mesh's buffers for the pass's channels (with the additional streams mesh, or null)
// and, when the mesh has an index buffer, draws the sub-mesh with DrawMeshRaw.
void DrawMeshWithVertexDeclaration(GfxDevice& device, const VertexChannelBindings& channels, Mesh& mesh, int32_t subMeshIndex, Mesh* additionalStreams);

// Draws the whole mesh with the mask's channels. The API devices draw sub-mesh 0 from the mesh's own
// buffers (DrawMeshWithVertexDeclaration); a device that has none for it (renderers 0 and 18)
// copies every vertex, converted into the mask's default layout, and the 16-bit indices into one
// dynamic-buffer chunk and draws that. A mesh lacking a channel of the mask draws nothing there and
// logs once; a chunk that cannot be acquired draws nothing.
void DrawMeshImmediate(GfxDevice& device, const VertexChannelBindings& channels, Mesh& mesh, uint32_t channelMask);

// The device's world matrix, with its backface mode from bit 2 of the transform type (an odd
// negative scale flips the winding).
void SetDeviceWorldMatrix(GfxDevice& device, const Matrix4x4f& matrix, uint32_t transformType);
// A render node's form: the renderer's own transform type (the node's flags do not carry one).
void SetDeviceWorldMatrix(GfxDevice& device, const BatchedRenderNode& node, uint32_t transformFlags);
