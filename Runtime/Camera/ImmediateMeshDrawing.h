// The draw entry points between renderers and the device: one sub-mesh of a mesh with the vertex
// layout a pass needs, and the world matrix of a render node.
#pragma once

#include <cstdint>

class Mesh;
struct MeshBuffers;
struct RenderNode;
struct VertexChannelBindings;

// The sub-mesh index clamped to the last sub-mesh (0 without sub-meshes).
uint32_t ClampSubMeshIndex(const Mesh& mesh, int32_t subMeshIndex);

// Draws one sub-mesh (clamped) with the buffers' streams, strips expanded to triangles while a
// program of stage 4 or 5 is bound; an empty range draws nothing.
void DrawMeshRaw(const MeshBuffers& buffers, const Mesh& mesh, const VertexChannelBindings& channels, int32_t subMeshIndex);
// Prepares the mesh's buffers for the pass's channels (with the additional streams mesh, or null)
// and, when the mesh has an index buffer, draws the sub-mesh with DrawMeshRaw.
void DrawMeshWithVertexDeclaration(const VertexChannelBindings& channels, Mesh& mesh, int32_t subMeshIndex, Mesh* additionalStreams);

void SetDeviceWorldMatrix(const RenderNode& node, uint32_t transformFlags);
