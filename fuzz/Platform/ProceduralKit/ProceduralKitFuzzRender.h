// Renders every output of accepted linked data at a small size, so that the fuzz targets reach the
// node evaluation with whatever the readers let through.
#pragma once

#include <cstddef>

void RenderLinkedDataSmall(const void* linked, size_t size);
