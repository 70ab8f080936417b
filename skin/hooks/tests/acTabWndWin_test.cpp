#include "skin/hooks/acTabWndWin.h"
