#include "table/rack_input/drag_drop.h"
