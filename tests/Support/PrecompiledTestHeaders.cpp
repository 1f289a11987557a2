// The object of the target that owns the test code's precompiled header (cmake/OrvixTesting.cmake):
// a target needs a source of its own for its header to be precompiled. The test binaries reuse the
// header and never link this object.
