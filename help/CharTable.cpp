// Placeholder bodies; replaced by the real implementation.
#include "help/Help.h"

uint16_t PickCharacter() { return 279; }
