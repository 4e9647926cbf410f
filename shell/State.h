// Program-wide state. Each record lives beside the code that owns it; this
// header keeps only the flags every part reads, and ResetState(), which puts
// every record of every folder back to the start-up state (before Startup's
// steps run). Startup and the test fixtures call it.
#pragma once

struct ProgramState {
    bool CancelFlag = false;  // set by Esc in a prompt or an abandoned step
    bool Hangup = false;      // the terminal went away or a termination was asked for
};

extern ProgramState Prog;

// Every record back to its start-up value; window buffers stay allocated and are cleared.
void ResetState();
