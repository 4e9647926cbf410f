// Program-wide state. Each record lives beside the code that owns it (the
// flags every part reads in buffer/ProgramState.h); this header keeps
// ResetState(), which puts every record of every folder back to the start-up
// state (before Startup's steps run). Startup and the test fixtures call it.
#pragma once

#include "buffer/ProgramState.h"

// Every record back to its start-up value; window buffers stay allocated and are cleared.
void ResetState();
