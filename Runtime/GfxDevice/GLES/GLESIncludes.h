// The Khronos OpenGL ES headers, for enumerants and function types only: the engine never links a GL
// library, every call goes through the function table. Included by the GLES sources, not by headers.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
// Brings in the ES 3.2 and extension headers, then supplies enumerants and function pointer types
// for desktop and extension features that those headers may lack. Each fallback is guarded and
// follows the includes, so a value from the headers wins. This macro must be defined before the
// includes, because gl2ext.h checks it when deciding whether to declare extension prototypes; a
// declaration alone needs no GL library at link time.
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

// Desktop-only enumerants the wrapper passes on desktop levels, absent from the ES headers.
#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif
#ifndef GL_COLOR_LOGIC_OP
#define GL_COLOR_LOGIC_OP 0x0BF2
#endif
#ifndef GL_DEPTH_CLAMP
#define GL_DEPTH_CLAMP 0x864F
#endif
#ifndef GL_LINE_SMOOTH
#define GL_LINE_SMOOTH 0x0B20
#endif
#ifndef GL_POLYGON_SMOOTH
#define GL_POLYGON_SMOOTH 0x0B41
#endif
#ifndef GL_POLYGON_OFFSET_LINE
#define GL_POLYGON_OFFSET_LINE 0x2A02
#endif
#ifndef GL_POLYGON_OFFSET_POINT
#define GL_POLYGON_OFFSET_POINT 0x2A01
#endif
#ifndef GL_PRIMITIVE_RESTART
// Separate from GL_PRIMITIVE_RESTART_FIXED_INDEX: this one restarts at an index the application
// sets, and kGLESCapabilities lists both.
#define GL_PRIMITIVE_RESTART 0x8F9D
#endif
#ifndef GL_SAMPLE_ALPHA_TO_ONE
#define GL_SAMPLE_ALPHA_TO_ONE 0x809F
#endif
#ifndef GL_TEXTURE_CUBE_MAP_SEAMLESS
#define GL_TEXTURE_CUBE_MAP_SEAMLESS 0x884F
#endif
#ifndef GL_PROGRAM_POINT_SIZE
#define GL_PROGRAM_POINT_SIZE 0x8642
#endif
#ifndef GL_FRAMEBUFFER_SRGB
#define GL_FRAMEBUFFER_SRGB 0x8DB9
#endif
#ifndef GL_LINE
// GL_LINE and GL_FILL are modes for the polygon mode call typed below.
#define GL_LINE 0x1B01
#endif
#ifndef GL_FILL
#define GL_FILL 0x1B02
#endif
#ifndef GL_STEREO
#define GL_STEREO 0x0C33
#endif
#ifndef GL_R16
#define GL_R16 0x822A
#endif
#ifndef GL_BGRA8_EXT
// Used for BGRA texture storage and in the image format list, so it must exist whichever header is
// installed.
#define GL_BGRA8_EXT 0x93A1
#endif
#ifndef GL_PARAMETER_BUFFER_ARB
#define GL_PARAMETER_BUFFER_ARB 0x80EE
#endif
#ifndef GL_QUERY_BUFFER
#define GL_QUERY_BUFFER 0x9192
#endif
#ifndef GL_TEXTURE_LOD_BIAS
#define GL_TEXTURE_LOD_BIAS 0x8501
#endif
#ifndef GL_SCALED_RESOLVE_NICEST_EXT
// A blit filter, passed where GL_NEAREST or GL_LINEAR would go.
#define GL_SCALED_RESOLVE_NICEST_EXT 0x90BB
#endif
#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif
#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif
#ifndef GL_COVERAGE_SAMPLES_NV
#define GL_COVERAGE_SAMPLES_NV 0x8ED4
#endif
#ifndef GL_COVERAGE_BUFFERS_NV
#define GL_COVERAGE_BUFFERS_NV 0x8ED3
#endif
#ifndef GL_DEPTH_COMPONENT16_NONLINEAR_NV
#define GL_DEPTH_COMPONENT16_NONLINEAR_NV 0x8E2C
#endif
#ifndef GL_MAX_SAMPLES_IMG
#define GL_MAX_SAMPLES_IMG 0x9135
#endif

#ifndef GL_MAX_TRANSFORM_FEEDBACK_BUFFERS
#define GL_MAX_TRANSFORM_FEEDBACK_BUFFERS 0x8E70
#endif

// Function types of desktop and direct-state-access calls the ES headers do not declare.
typedef void (*GLESPolygonModeProc)(GLenum face, GLenum mode);
typedef void (*GLESDrawBufferProc)(GLenum buffer);
// Takes a double, unlike the float version in ES; calling one through the other's type would pass
// the depth wrongly.
typedef void (*GLESClearDepthProc)(double depth);
// The Create calls make complete objects at once, whereas Gen calls only reserve names until the
// first bind. The Named calls below need an object that already exists.
typedef void (*GLESCreateBuffersProc)(GLsizei n, GLuint* buffers);
typedef void (*GLESNamedBufferDataProc)(GLuint buffer, GLsizeiptr size, const void* data, GLenum usage);
typedef void (*GLESNamedBufferSubDataProc)(GLuint buffer, GLintptr offset, GLsizeiptr size, const void* data);
typedef void* (*GLESMapNamedBufferRangeProc)(GLuint buffer, GLintptr offset, GLsizeiptr length, GLbitfield access);
// A GL_FALSE result means the contents were lost while mapped and must be written again.
typedef GLboolean (*GLESUnmapNamedBufferProc)(GLuint buffer);
// The offset counts from the start of the mapped range, not from the start of the buffer.
typedef void (*GLESFlushMappedNamedBufferRangeProc)(GLuint buffer, GLintptr offset, GLsizeiptr length);
typedef void (*GLESCreateTexturesProc)(GLenum target, GLsizei n, GLuint* textures);
// Takes a sized format and fixes the size and level count for the texture's lifetime, so a resize
// needs a new texture.
typedef void (*GLESTextureStorage2DProc)(GLuint texture, GLsizei levels, GLenum format, GLsizei width, GLsizei height);
typedef void (*GLESTextureStorage3DProc)(GLuint texture, GLsizei levels, GLenum format, GLsizei width, GLsizei height, GLsizei depth);
typedef void (*GLESTextureParameteriProc)(GLuint texture, GLenum name, GLint value);
typedef void (*GLESGenerateTextureMipmapProc)(GLuint texture);
// Framebuffer 0 means the default framebuffer. The result is a status to compare with
// GL_FRAMEBUFFER_COMPLETE, not a boolean.
typedef GLenum (*GLESCheckNamedFramebufferStatusProc)(GLuint framebuffer, GLenum target);
typedef void (*GLESGetNamedFramebufferParameterivProc)(GLuint framebuffer, GLenum name, GLint* value);
typedef void (*GLESNamedFramebufferReadBufferProc)(GLuint framebuffer, GLenum buffer);
// Source comes before destination, and both rectangles are given as corner pairs, not as width and
// height.
typedef void (*GLESBlitNamedFramebufferProc)(GLuint source, GLuint destination, GLint sx0, GLint sy0, GLint sx1, GLint sy1,
    GLint dx0, GLint dy0, GLint dx1, GLint dy1, GLbitfield mask, GLenum filter);
typedef void (*GLESCreateRenderbuffersProc)(GLsizei n, GLuint* renderbuffers);
typedef void (*GLESNamedRenderbufferStorageProc)(GLuint renderbuffer, GLenum format, GLsizei width, GLsizei height);
// The sample count comes before the format, and both are plain integers, so swapping them still
// compiles.
typedef void (*GLESNamedRenderbufferStorageMultisampleProc)(GLuint renderbuffer, GLsizei samples, GLenum format, GLsizei width, GLsizei height);
typedef void (*GLESQueryCounterProc)(GLuint id, GLenum target);
