#include "skin/forms/sSkinMenusWin.h"
