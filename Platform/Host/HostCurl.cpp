// Opening libcurl for the host's transfers.
#include "Platform/Host/HostCurl.h"

// Expands the header's one macro list into the names to look up, so they match the table's members
// in order.
const HostCurlFunctions* GetHostCurlFunctions()
{
    static const char* const kFileNames[] = { "libcurl.so.4", "libcurl-gnutls.so.4" };
    static const char* const kFunctionNames[] = { ORVIX_HOST_CURL_FUNCTIONS(ORVIX_KIT_TABLE_NAME) };
    return OpenKitLibraryOnce<HostCurlFunctions>("HTTP transfers", kFileNames, kFunctionNames);
}
