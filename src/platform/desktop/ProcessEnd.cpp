/*
 * Arms a time limit on the teardown with a sleeping background thread, compiled out under
 * sanitizers.
 */
#include "ProcessEnd.h"

#include <cstdlib>
#include <thread>

// Address and thread sanitizers report at exit, after the teardown.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GLYPHORA_CHECKS_AT_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define GLYPHORA_CHECKS_AT_EXIT 1
#endif
#endif

namespace platform {

void EndProcessWithin(std::chrono::milliseconds limit, int status)
{
#ifdef GLYPHORA_CHECKS_AT_EXIT
    (void)limit;
    (void)status;
#else
    // Detached, so nothing joins it: a process that ends sooner takes the sleeping thread with it.
    std::thread([limit, status] {
        std::this_thread::sleep_for(limit);
        // Runs no atexit handlers or static destructors, which could themselves block.
        std::_Exit(status);
    }).detach();
#endif
}

} // namespace platform
