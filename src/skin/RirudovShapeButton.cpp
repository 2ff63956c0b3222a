#include "RirudovShapeButton.h"
