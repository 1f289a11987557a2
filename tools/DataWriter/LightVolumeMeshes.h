// The built-in meshes the deferred light stages draw lights and reflection probes with: a sphere as
// an icosahedron and as a finer icosphere, each enclosing the unit sphere; a pyramid with its apex at
// the origin over the square z = 1, |x|, |y| <= 1 (a spot cone scaled by range / cotangent and range);
// and the unit cube.
#pragma once

class Mesh;

// True when the name is one of the four and the mesh was built.
bool BuildLightVolumeMesh(Mesh& mesh, const char* name);
