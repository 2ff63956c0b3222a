#include "RirudovShapeControl.h"
