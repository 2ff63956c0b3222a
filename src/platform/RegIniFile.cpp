#include "RegIniFile.h"
