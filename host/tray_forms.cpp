// The designed state of the tray bar with its template and scroll buttons, the
// tray popups and the solve
// window ("SolveDlg."): its speed bar's position and its gauge's percentage
// are the controls' Tag.
#include "host/forms.h"
#include "util/colors.h"

namespace {

// One row of the menu table. DefineTrayControls copies a row into a ControlState and registers it
// under Name, so the twins in the two popups need different names: TrayColor and TrayColor1 each
// keep a state of their own.
struct EntryDesign {
  const char* Name;
  const char* Caption;
  // Each row's text starts with '|', which is stored as it stands; a reader of the hint has to
  // allow for it.
  const char* Hint;
  // True for Custom2 and Custom3 alone, so each popup's group of four colour items starts with
  // exactly one chosen.
  bool Checked;
};

// PopupTray, then PopupTrayIcon; the colour entries are radio items.
const EntryDesign TrayEntries[] = {
    {"ArrangeAtEdgeT", "Arrange at &Edge", "|Arrange pieces around edge of tray", false},
    {"ArrangeInGridT", "Arrange in &Grid", "|Arrange pieces in a grid pattern in tray", false},
    {"DisarrangeTray", "D&isarrange Tray", "|Randomly arrange any loose pieces in tray", false},
    {"PieceSize2", "&Piece size...", "|Change the jigsaw piece size", false},
    {"TraySelectAll", "Se&lect all pieces", "|Select all pieces in tray, ready for moving", false},
    {"TrayToBack", "&Send Tray to Back", "|Place tray behind all other trays", false},
    {"TrayDrop", "D&rop all pieces", "|Drop all pieces to background and minimize tray", false},
    {"TrayGrab", "G&et loose pieces", "|Get all loose pieces from background board", false},
    {"TrayRename", "&Tray Description...", "|Enter or modify tray description", false},
    {"TrayColor", "Tray &Color", "|Change background color of tray", false},
    {"Custom2", "Custom...", "|Choose a new background color", true},
    {"Matching2", "Matching", "|Make the background color match the overall jigsaw color", false},
    {"Contrasting2", "Contrasting", "|Make the background color contrast with the jigsaw", false},
    {"Default2", "Default", "|Get the jigsaw's default background color", false},
    {"TrayDelete", "&Delete Tray!", "|Delete tray and drop any contained pieces", false},
    {"TrayRename1", "&Tray description...", "|Enter or modify tray description", false},
    {"TrayColor1", "Tray &color", "|Change background color of tray", false},
    {"Custom3", "Custom...", "|Choose a new background color", true},
    {"Matching3", "Matching", "|Make the background color match the overall jigsaw color", false},
    {"Contrasting3", "Contrasting", "|Make the background color contrast with the jigsaw", false},
    {"Default3", "Default", "|Get the jigsaw's default background color", false},
    {"TrayDelete1", "&Delete tray!", "|Delete tray and drop any contained pieces", false},
};

} // namespace

void DefineTrayControls(Controls& controls) {
  for (const EntryDesign& entry : TrayEntries) {
    // A fresh state for each row: what the table does not set keeps ControlState's defaults, and
    // nothing carries over from the row before.
    ControlState s;
    s.Caption = entry.Caption;
    s.Hint = entry.Hint;
    s.Checked = entry.Checked;
    controls.Define(entry.Name, s);
  }
  // The template every tray's button copies, at the first button's place.
  ControlState button = Placed(32, 4, 46, 23);
  button.Caption = "0";
  // Hidden, since the template itself stands for no tray.
  button.Visible = false;
  button.Font = {"Arial", -13, 0, fsItalic, SystemColor(COLOR_BTNTEXT)};
  controls.Define("BoxBtn", button);
  // All four share one place, left of the first tray button: 4 + 23 = 27, and the button starts at
  // 32.
  for (const char* scroll : {"SpeedBoxLeft", "SpeedBoxRight", "SpeedBoxUp", "SpeedBoxDown"}) {
    ControlState s = Placed(4, 4, 23, 23);
    // They start disabled and stay so until other code enables them in the registry.
    s.Enabled = false;
    controls.Define(scroll, s);
  }
}

// Registers the solve window's controls under the "SolveDlg." prefix, which keeps general names
// such as OKBtn and Panel1 apart from those of other forms. Code that looks one up must use the
// full name.
void DefineSolveControls(Controls& controls) {
  const std::string p = "SolveDlg.";
  ControlState form = Placed(0, 0, 153, 70);
  form.Caption = "Set speed";
  form.Visible = false;
  form.Font = {"Arial", -15, 0, 0, clWindowText};
  controls.Define(p + "SolveDlg", form);
  ControlState stop = Placed(72, 6, 75, 27);
  stop.Caption = "Stop!";
  // The Stop! button goes by the name OKBtn, so it is found as "SolveDlg.OKBtn".
  controls.Define(p + "OKBtn", stop);
  controls.Define(p + "Panel1", Placed(6, 6, 58, 58));
  // Placed within Panel1, not the form: 2 + 54 + 2 = 58, the panel's width, leaves a rim of 2 on
  // each side.
  ControlState gauge = Placed(2, 2, 54, 54);
  gauge.Hint = "Percentage complete";
  gauge.Color = clBlue;
  controls.Define(p + "SolveGauge", gauge);
  ControlState speed = Placed(70, 38, 79, 28);
  // The speed bar's starting position. The gauge is given no Tag, so its percentage starts at
  // ControlState's default.
  speed.Tag = 5;
  controls.Define(p + "SpeedBar", speed);
}
