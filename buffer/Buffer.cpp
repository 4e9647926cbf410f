// Placeholder bodies; replaced by the real implementation.
#include "buffer/Buffer.h"

bool OpenGap(uint16_t, uint16_t) { return false; }
void DeleteBytes(uint16_t, uint16_t) {}
void ClearWindow(int) {}
void AllocateWindowBuffers() {}
