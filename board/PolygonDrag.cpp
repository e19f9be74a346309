#include "board/PolygonDrag.h"

#include "board/PolygonSlot.h"  // completes the type behind equipSlot
