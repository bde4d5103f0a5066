// The main window's own dialog commands without a toolkit: the background
// colour, the right mouse button's action and the about box. Each presets its
// dialog's controls, shows it modally through the Host and takes what was
// chosen only on OK; none keeps state of its own.
#pragma once
#include "host/host.h"

class TJigsaw;

inline constexpr const char* AlternativeMouseText =
    "Alternative mouse action is enabled.  Don't forget to enable \"Options/Rotating Pieces\" "
    "for piece rotation!";

// Options > Advanced > Background Color...: the colour dialog ("ColorDialog1")
// opens with the main window's colour; on OK that colour becomes the board's
// background and the board is built and painted anew on it.
void BackgroundColorClick(TJigsaw& jigsaw);

// Options > Advanced > Right Mouse Button...: the mouse dialog ("MouseDlg")
// opens with the current action selected; returns the action that holds
// afterwards (0 default, 1 alternative), which the caller keeps. An
// alternative action with rotation off is pointed out.
int RightMouseButtonClick(Host& host, int rightMouseAction);

// Help > About...: the about box filled anew (the notice in two lines, below
// the version) and shown modally.
Answer ShowAboutBox(Host& host);
