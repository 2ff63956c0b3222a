#include "FontListBox.h"
