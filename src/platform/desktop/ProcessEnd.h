#pragma once

#include <chrono>

namespace platform {

// Ends the process with `status` once `limit` has passed from now, whatever
// its teardown still waits for then: a clipboard manager taking the
// clipboard over (which Qt waits up to 5 s for), an audio server, a desktop
// bus. Called when the settings are stored and nothing else must outlive
// the window; the teardown normally ends the process well before. Builds
// with sanitizers let the teardown run out, so that their checks at exit
// report.
void EndProcessWithin(std::chrono::milliseconds limit, int status);

} // namespace platform
