// Opening libcurl for the host's transfers.
#include "Platform/Host/HostCurl.h"

const HostCurlFunctions* GetHostCurlFunctions()
{
    static HostCurlFunctions s_Table;
    static const bool s_Opened = [] {
        static const char* const kFileNames[] = { "libcurl.so.4", "libcurl-gnutls.so.4" };
        static const char* const kFunctionNames[] = { ORVIX_HOST_CURL_FUNCTIONS(ORVIX_KIT_TABLE_NAME) };
        return OpenKitLibrary(s_Table, "HTTP transfers", kFileNames, kFunctionNames);
    }();
    return s_Opened ? &s_Table : nullptr;
}
