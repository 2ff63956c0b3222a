#pragma once

#include <QString>

namespace platform {

// The Unicode name of a character ("EURO SIGN"), or empty for one that has
// none (the control characters). The name table is read at the first call,
// not at start-up.
QString CharacterName(char32_t code);

} // namespace platform
