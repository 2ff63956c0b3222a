#pragma once

#include <QString>

namespace platform {

// The Unicode name of a character ("EURO SIGN"), its formal alias where it
// has no name (a control character: "DELETE"), or empty when it has
// neither. The name table is read at the first call, not at start-up.
QString CharacterName(char32_t code);

} // namespace platform
