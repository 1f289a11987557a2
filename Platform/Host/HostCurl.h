// The libcurl functions the host's transfers call, opened on the first transfer: a program that
// never transfers never loads libcurl and the TLS, compression and directory libraries it pulls in.
#pragma once

// Options go through a pointer, which the checking macros around curl_easy_setopt cannot wrap.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include "Platform/KitLoader/KitLibrary.h"

#define ORVIX_HOST_CURL_FUNCTIONS(X) \
    X(curl_easy_cleanup) X(curl_easy_getinfo) X(curl_easy_init) X(curl_easy_perform) X(curl_easy_setopt) X(curl_easy_strerror) \
    X(curl_global_init) X(curl_multi_add_handle) X(curl_multi_cleanup) X(curl_multi_info_read) X(curl_multi_init) \
    X(curl_multi_perform) X(curl_multi_poll) X(curl_multi_remove_handle) X(curl_multi_wakeup) X(curl_slist_append) \
    X(curl_slist_free_all)

struct HostCurlFunctions
{
    ORVIX_HOST_CURL_FUNCTIONS(ORVIX_KIT_TABLE_MEMBER)
};

// Null when libcurl cannot be opened (logged once).
const HostCurlFunctions* GetHostCurlFunctions();
// Only once GetHostCurlFunctions answered a table.
inline const HostCurlFunctions& Curl()
{
    return *GetHostCurlFunctions();
}
