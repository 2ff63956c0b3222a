#pragma once

#include <platform/core/Exception.h>

// The error of the whole skin engine: a message text only.
class RirudovShapeException : public platform::Exception {
public:
    using Exception::Exception;
};
