// Registers Renderer (25), MeshRenderer (23) and MeshFilter (33) with their start-up, graphics and
// shut-down hooks, and hands the unload collector their reference readers.
#pragma once

class ClassRegistry;

void RegisterRendererClasses(ClassRegistry& registry);
