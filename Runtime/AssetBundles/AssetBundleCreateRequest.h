// The operation that opens an asset bundle: once done it names the bundle it produced. Scripts
// read the bundle and may turn off the compatibility check before the bundle is read.
#pragma once

#include <cstdint>

#include "Runtime/Serialize/AsyncOperation.h"

class AssetBundleCreateRequest : public AsyncOperation
{
public:
    // The bundle's instance ID (0 for none).
    explicit AssetBundleCreateRequest(int32_t assetBundleInstanceID);

    bool IsDone() override;
    float GetProgress() override;

    int32_t GetAssetBundleInstanceID() const { return m_AssetBundleInstanceID; }
    bool GetEnableCompatibilityChecks() const { return m_EnableCompatibilityChecks != 0; }
    void DisableCompatibilityChecks() { m_EnableCompatibilityChecks = 0; }

private:
    int32_t m_AssetBundleInstanceID;
    uint8_t m_EnableCompatibilityChecks = 1;
};
