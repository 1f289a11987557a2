// The headless host's GL context over the host kit's master context.
#include "Classes/HeadlessGLContext.h"

#include "Platform/Host/EGL/HostMasterContext.h"

// Forwards every call to HostMasterContext, which holds the context, surface and API. This layer
// keeps no state of its own and just unpacks the config into width, height and the 5-6-5 choice at
// creation.
void* CreateHeadlessGLESContext(int32_t api, const HeadlessGLConfig& config)
{
    return HostMasterContext::Create(api, config.width, config.height, config.rgb565);
}

void DestroyHeadlessGLESContext()
{
    HostMasterContext::Destroy();
}

void PresentHeadlessFrame()
{
    HostMasterContext::SwapBuffers();
}

void* GetHeadlessMasterContext()
{
    return HostMasterContext::Context();
}

void* GetHeadlessMasterSurface()
{
    return HostMasterContext::Surface();
}

int GetHeadlessMasterAPI()
{
    return HostMasterContext::API();
}
