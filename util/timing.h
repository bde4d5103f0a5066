// Start-up phase marks for measuring the player's launch. With ZODU_TIMING=1 in
// the environment every mark writes one line to stderr: the phase that ended,
// its length since the previous mark, the time since the program was loaded,
// the steady clock (CLOCK_MONOTONIC, for a script that timed the launch) and
// the peak resident memory so far. Without the variable a mark does nothing.
#pragma once

// Ends the phase named: "gift read", "decode", "cut" and so on.
void MarkPhase(const char* phase);

// Work done beside the phases, on a thread of its own: one line "zodu event:"
// with its length since startMs (a TimingClock value) and the clock at its end.
double TimingClock();
void MarkEvent(const char* event, double startMs);
