/*
 * Holds the instance ID of a bundle and reports itself finished, with full progress, from the
 * start.
 */
#include "Runtime/AssetBundles/AssetBundleCreateRequest.h"

AssetBundleCreateRequest::AssetBundleCreateRequest(int32_t assetBundleInstanceID)
    : AsyncOperation(kMemFile)
    , m_AssetBundleInstanceID(assetBundleInstanceID)
{
}

bool AssetBundleCreateRequest::IsDone()
{
    return true;
}

float AssetBundleCreateRequest::GetProgress()
{
    return 1.0f;
}
