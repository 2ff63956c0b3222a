#include "RirudovSkin.h"
