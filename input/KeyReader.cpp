// Placeholder bodies; replaced by the real implementation.
#include "input/KeyReader.h"

KeyCode ReadKeyCode() { return KeyEsc; }
KeyCode ReadBiosKey() { return KeyEsc; }
void FlushKeyboard() {}
bool KeyWaiting() { return false; }
uint16_t ElapsedMinutes(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t) { return 0; }
void AutoSaveCheck(const TimeOfDay&) {}
