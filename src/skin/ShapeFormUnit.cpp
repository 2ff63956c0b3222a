#include "ShapeFormUnit.h"
