// Uploading engine texture data onto GL texture names, with the fallbacks for formats the context
// cannot take: conversion through the image converter, software PVRTC decoding, and a placeholder for
// other unsupported compressed families.
#pragma once

#include <cstddef>
#include <cstdint>

class GLESEntryPoints;

// The whole texture: every face (6 for dimension 4) and mip level, levels stored one after another in
// the texture's own format (faces after each other, each with its chain). False, after a logged error
// and with nothing uploaded, when dataSize is below what the arguments describe. With storageMade the
// name already holds immutable storage of exactly this shape (an earlier upload of the same
// dimension, format, size, mip count and colour space made it): only the texels are written, since
// storage cannot be made twice.
bool UploadTextureGLES(GLESEntryPoints& api, uint32_t textureName, int dimension, int format, const void* data,
    size_t dataSize, int width, int height, int depth, int mipCount, bool sRGB, bool storageMade = false);

// One rectangle of one level of a 2D texture allocated earlier by UploadTextureGLES.
bool UploadTextureSubData2DGLES(GLESEntryPoints& api, uint32_t textureName, int level, int x, int y, int width,
    int height, int format, const void* data, size_t dataSize);
