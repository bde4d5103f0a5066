// The designed state of every control the engine names: menu items with their
// captions, hints and check marks, speed buttons, panels, and the splash
// window's controls (prefixed "SplashForm."). Both hosts start from it, so the
// Qt widgets and the headless registry agree on every default.
#pragma once
#include "host/controls.h"

void DefineMainFormControls(Controls& controls);
// Resets the splash window's controls to their design, as a newly made window has them.
void DefineSplashControls(Controls& controls);
void DefineOrderFormControls(Controls& controls);
// The picture window ("OverlayForm": its screen place and client size).
void DefinePictureFormControls(Controls& controls);
// The congratulations ("CongratsDlg.") and about-this-jigsaw ("AboutJigDlg.") windows.
void DefineResultDialogControls(Controls& controls);
void DefineAllControls(Controls& controls);
