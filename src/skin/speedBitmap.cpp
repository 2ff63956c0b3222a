#include "speedBitmap.h"
