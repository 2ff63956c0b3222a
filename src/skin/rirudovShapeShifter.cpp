#include "rirudovShapeShifter.h"
