// The designed state of every control the engine names: menu items with their
// captions, hints and check marks, speed buttons, panels, and the splash
// window's controls (prefixed "SplashForm."). Both hosts start from it, so the
// Qt widgets and the headless registry agree on every default.
#pragma once
#include "host/controls.h"

void DefineMainFormControls(Controls& controls);
// Resets the splash window's controls to their design, as a newly made window has them.
void DefineSplashControls(Controls& controls);
// The order form ("OrderDlg."), the piece size dialog ("PieceSizeDlg."), the
// about box ("AboutBox."), the quick help ("QuickHelpDlg.") and mouse action
// ("MouseDlg.") windows and the background colour dialog ("ColorDialog1"),
// in host/dialog_forms.cpp.
void DefineOrderFormControls(Controls& controls);
void DefinePieceSizeControls(Controls& controls);
void DefineAboutBoxControls(Controls& controls);
void DefineQuickHelpControls(Controls& controls);
void DefineMouseDialogControls(Controls& controls);
void DefineColorDialogControls(Controls& controls);
// The picture window ("OverlayForm": its screen place and client size).
void DefinePictureFormControls(Controls& controls);
// The tray bar's buttons and the tray popups' entries, and the solve window
// ("SolveDlg."), in host/tray_forms.cpp.
void DefineTrayControls(Controls& controls);
void DefineSolveControls(Controls& controls);
// The congratulations ("CongratsDlg.") and about-this-jigsaw ("AboutJigDlg.") windows.
void DefineResultDialogControls(Controls& controls);
void DefineAllControls(Controls& controls);
