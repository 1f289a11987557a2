// The names of the shader parameters the engine fills itself (matrices, vectors, textures), with the
// lookup lists property names are classified by. The lists exist between Init and Cleanup.
#pragma once

#include <cstdint>

struct BuiltinShaderParamName
{
    const char* name;
    int32_t index;
};

enum BuiltinShaderParamCounts : int32_t
{
    kBuiltinPerObjectMatrixCount = 6,
    kBuiltinVectorParamCount = 116,
    kBuiltinVectorAliasCount = 16,
    kBuiltinMatrixParamCount = 17,
    kBuiltinMatrixAliasCount = 5,
    kBuiltinTextureParamCount = 24,
};

// Builds the four lookup lists, each sorted by name; nothing when they exist.
void InitBuiltinShaderParamNames();
// Frees and forgets them, so the next Init builds them again.
void CleanupBuiltinShaderParamNames();
bool AreBuiltinShaderParamNamesInitialized();

// The stored index of the first entry whose name equals the text (aliases give the index of the
// parameter they stand for); -1 when none does or the lists do not exist.
int32_t FindBuiltinPerObjectMatrixParam(const char* name);
int32_t FindBuiltinVectorParam(const char* name);
int32_t FindBuiltinMatrixParam(const char* name);
int32_t FindBuiltinTextureParam(const char* name);

// The canonical name of an index; null outside the list.
const char* GetBuiltinVectorParamName(int32_t index);
const char* GetBuiltinMatrixParamName(int32_t index);
const char* GetBuiltinTextureParamName(int32_t index);
