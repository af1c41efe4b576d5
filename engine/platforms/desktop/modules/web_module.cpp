// libquillmere_web.so: the libcurl web client behind the C entry point of
// engine/platforms/desktop/modules/module_entries.h.
#include "engine/platforms/desktop/modules/module_entries.h"
#include "engine/platforms/desktop/web_curl.h"

extern "C" engine::WebClient* quillmere_make_web_client() { return engine::makeCurlWebClient().release(); }
