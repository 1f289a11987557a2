// One OpenGL ES device kept for a whole test suite, with the shader runtime it draws with.
#pragma once

class GfxDeviceGLES;

// Makes the device and the shader runtime on the first call (on the current test GL context) and
// returns the same device after that: the mesh layer's vertex formats keep the declarations of the
// device they were first drawn with, so a suite cannot make a second. Null when no device is made.
GfxDeviceGLES* AcquireSuiteGLESDevice();
// Destroys the suite's device and the shader runtime; nothing when none was made.
void ReleaseSuiteGLESDevice();
