#include "SVFontCombos.h"
