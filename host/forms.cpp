#include "host/forms.h"

#include <tuple>

#include "util/colors.h"
#include "util/maker.h"

namespace {

struct ItemDesign {
  const char* Name;
  const char* Caption;
  const char* Hint;
  bool Checked;
  bool Enabled;
  bool Visible;
};

// Menu items and popup entries, with the state they have before a jigsaw starts.
const ItemDesign MenuItems[] = {
    {"FileExitItem", "E&xit", "|Exit this application, saving current position in jigsaw", false,
     true, true},
    {"Toolbar", "&Toolbar", "|Show the toolbar", true, true, true},
    {"Statusbar", "&Status bar", "|Show the status bar", true, true, true},
    {"Zoompicture", "&Zoom picture", "|Show picture full screen", false, false, true},
    {"ArrangeAtEdge", "Arrange at &Edge", "|Arrange pieces around edge of window", false, false,
     true},
    {"ArrangeInGrid", "Arrange in &Grid", "|Arrange pieces in a grid pattern", false, false, true},
    {"Disarrange", "&Disarrange", "|Randomly place any loose pieces", false, false, true},
    {"PieceSize", "&Piece Size...", "|Change the jigsaw piece size", false, false, true},
    {"Restart1", "&Restart", "|Restart the puzzle from scratch", false, true, true},
    {"Picture", "&Picture", "|Show the picture window", false, true, true},
    {"Ghostpicture", "&Ghost picture", "", false, true, false},
    {"Sound", "&Sound", "|Turn sound effects on", true, true, true},
    {"Music", "&Music", "|Turn background music on", true, true, true},
    {"Outlines", "&Outlines", "|Choose the piece outlines", false, true, true},
    {"OutlinesNone", "&None", "|Pieces have no outlines", false, true, true},
    {"OutlinesPaper", "&Paper", "|Pieces are made of paper", false, true, true},
    {"OutlinesCard", "&Card", "|Pieces are made from card", false, true, true},
    {"OutlinesWood", "&Wood", "|Pieces are made from chunky wood", false, true, true},
    {"Shadows", "Sha&dows", "|Show 3D shadows when moving pieces", true, true, true},
    {"SortByShape", "Sort by S&hape", "|Put edge pieces first when arranging", true, true, true},
    {"SortByColor", "Sort by &Color", "|Put similar colors together when arranging", true, true,
     true},
    {"ShowTimer", "&Timer display", "|Show the timer while playing", true, true, true},
    {"ShowNum", "&Number display", "|Show number of pieces solved while playing", true, true, true},
    {"Rotation", "&Rotating Pieces", "|When enabled, pieces can be turned around", false, true,
     true},
    {"Advanced", "Advanced", "", false, true, true},
    {"BackgroundColor", "&Background Color...", "|Change the window background color", false, true,
     true},
    {"RightMouseButton", "Right Mouse Button...", "|Change the action of the right mouse button",
     false, true, true},
    {"AllowCheating", "Allow &Cheating", "|Allow various cheat functions", true, true, true},
    {"Hint1", "&Hint!", "|Flash next two pieces to solve", false, false, true},
    {"RightWayUp1", "&Right Way Up!", "|Turn all pieces the right way up", false, false, true},
    {"Solve2", "&Auto-Solve!", "|Start solving the puzzle automatically", false, false, true},
    {"HelpQuickItem", "&Quick Help!", "|Display mouse and keyboard controls", false, true, true},
    {"HelpOrderItem", "&Order full-version...",
     "|Order the latest full-version by mail or at our secure online mall", false, true, true},
    {"HelpAboutJigItem", "About this &Jigsaw...", "|Show information about this jigsaw", false,
     true, false},
    {"HelpAboutItem", "&About...", "|Show program information", false, true, true},
    // Board popup.
    {"ArrangeAtEdge2", "Arrange at &Edge", "|Arrange pieces around edge of window", false, true,
     true},
    {"ArrangeInGrid2", "Arrange in &Grid", "|Arrange pieces in a grid pattern", false, true, true},
    {"PieceSize1", "&Piece Size...", "|Change the jigsaw piece size", false, true, true},
    {"NewTray", "New &Tray", "|Make a new tray here for sorting pieces", false, true, true},
    {"Hint2", "&Hint!", "|Flash next two pieces to solve", false, false, true},
    {"Solve1", "&Auto-Solve!", "|Start solving the puzzle automatically", false, false, true},
    // Piece popup.
    {"RotateRight", "Rotate &Right", "|Turn piece clockwise", false, true, true},
    {"RotateLeft", "Rotate &Left", "|Turn piece counterclockwise", false, true, true},
    {"Unlock", "&Unlock", "|Disconnect piece from its neighbors", false, true, true},
    {"SendToBack", "Send To &Back", "|Put piece behind all others", false, true, true},
    {"ShowNeighbor", "&Show Neighbor!", "|Cheat by flashing connecting piece", false, true, true},
    {"FetchNeighbor", "&Fetch Neighbor!", "|Cheat by fetching connecting piece", false, true, true},
    {"RightWayUp2", "&Right Way Up!", "|Cheat by orienting piece correctly", false, false, true},
};

struct ButtonDesign {
  const char* Name;
  int Left;
  const char* Hint;
  bool Enabled;
  bool Down;
};

const ButtonDesign SpeedButtons[] = {
    {"SpeedPicture", 8, "Picture|Toggle the picture overlay", true, false},
    {"SpeedSize", 38, "Piece size|Change the size of pieces", false, false},
    {"SpeedEdge", 68, "Arrange at edge|Arrange pieces around edge", false, false},
    {"SpeedGrid", 98, "Arrange in grid|Arrange pieces in a grid", false, false},
    {"SpeedSound", 138, "Sound|Turn sound effects on/off", true, true},
    {"SpeedMusic", 168, "Music|Turn background music on/off", true, true},
    {"SpeedHelp", 208, "Quick Help|Display mouse and keyboard controls", true, false},
};

} // namespace

void DefineMainFormControls(Controls& controls) {
  for (const ItemDesign& item : MenuItems) {
    ControlState s;
    s.Caption = item.Caption;
    s.Hint = item.Hint;
    s.Checked = item.Checked;
    s.Enabled = item.Enabled;
    s.Visible = item.Visible;
    controls.Define(item.Name, s);
  }
  // Card is the designed outline, though no radio item starts checked.
  ControlState outlines = controls.Get("Outlines");
  outlines.Tag = 2;
  controls.Define("Outlines", outlines);

  for (const ButtonDesign& button : SpeedButtons) {
    ControlState s = Placed(button.Left, 5, 31, 31);
    s.Hint = button.Hint;
    s.Enabled = button.Enabled;
    s.Down = button.Down;
    controls.Define(button.Name, s);
  }

  ControlState form = Placed(0, 0, 603, 501);
  form.Caption = maker::ProductName;
  form.Color = clBtnFace;
  form.Font = {"Arial", -15, 0, fsBold, clWindowText};
  controls.Define("MainForm", form);
  controls.Define("SpeedBar", Placed(0, 0, 603, 41));
  ControlState status = Placed(0, 0, 603, 28);
  status.Font = {"MS Sans Serif", -15, 0, 0, clWindowText};
  controls.Define("StatusLine", status);
  ControlState solved = Placed(0, 0, 128, 28);
  solved.Visible = false;
  controls.Define("SolvedStatus", solved);
  ControlState timer = Placed(0, 0, 46, 28);
  timer.Visible = false;
  controls.Define("TimerStatus", timer);
  ControlState boxBar = Placed(0, 0, 603, 30);
  boxBar.Visible = false;
  controls.Define("BoxBar", boxBar);
  ControlState board = Placed(0, 41, 603, 501 - 41 - 28);
  board.Color = clWhite;
  controls.Define("PaintBox1", board);
}

void DefineSplashControls(Controls& controls) {
  const std::string p = "SplashForm.";
  ControlState form = Placed(0, 0, 434, 414);
  form.Color = clBlack;
  form.Visible = true;
  controls.Define(p + "SplashForm", form);
  controls.Define(p + "Panel1", Placed(3, 3, 428, 408));

  ControlState shadow = Placed(9, 7, 413, 38);
  shadow.Caption = maker::ProductName;
  shadow.Alignment = taCenter;
  shadow.Font = {"Times New Roman", -33, 0, fsBold | fsItalic, clWhite};
  controls.Define(p + "ProductShad", shadow);
  ControlState product = Placed(8, 6, 413, 38);
  product.Caption = maker::ProductName;
  product.Alignment = taCenter;
  product.Font = {"Times New Roman", -33, 0, fsBold | fsItalic, clRed};
  controls.Define(p + "Product", product);

  ControlState version = Placed(292, 48, 121, 25);
  version.Caption = maker::ProductVersion;
  version.Alignment = taRightJustify;
  controls.Define(p + "Version", version);
  ControlState notice = Placed(16, 48, 257, 24);
  notice.Caption = maker::Notice;
  controls.Define(p + "Notice", notice);
  controls.Define(p + "Panel2", Placed(16, 72, 397, 57));
  controls.Define(p + "ZoduLab", Placed(0, 0, 397, 57));

  ControlState web = Placed(15, 138, 174, 57);
  web.Caption = maker::WebSiteAddress;
  web.Hint = "Connect to our web site now!";
  web.Font.Color = clBlue;
  controls.Define(p + "WebBtn", web);
  ControlState order = Placed(195, 138, 86, 57);
  order.Caption = "Order";
  controls.Define(p + "OrderBtn", order);
  ControlState ok = Placed(287, 138, 127, 57);
  ok.Caption = "&Play...";
  controls.Define(p + "OkBtn", ok);
  ControlState box = Placed(288, 178, 129, 17);
  box.Checked = true;
  box.Visible = false;
  controls.Define(p + "SaveResumeBox", box);

  ControlState memo = Placed(16, 204, 397, 193);
  memo.Color = clWindow;
  memo.Font = {"MS Sans Serif", -11, 0, 0, clWindowText};
  controls.Define(p + "Memo1", memo);
}

void DefinePictureFormControls(Controls& controls) {
  // The picture window: its place on the screen and its client size.
  ControlState overlay = Placed(16, 200, 160, 95);
  overlay.Caption = "Picture";
  overlay.Visible = false;
  controls.Define("OverlayForm", overlay);
}

void DefineResultDialogControls(Controls& controls) {
  const std::string c = "CongratsDlg.";
  ControlState congrats = Placed(0, 0, 371, 266);
  congrats.Caption = "You solved it!";
  congrats.Font = {"MS Sans Serif", -13, 0, 0, clWindowText};
  controls.Define(c + "CongratsDlg", congrats);
  controls.Define(c + "Panel1", Placed(10, 10, 351, 201));
  controls.Define(c + "ProgramIcon", Placed(14, 14, 120, 134));
  // A white copy under the blue title, one pixel up and left, for a raised look.
  ControlState shadow = Placed(138, 48, 212, 35);
  shadow.Caption = "Congratulations!";
  shadow.Font = {"Times New Roman", -30, 0, fsBold, clWhite};
  controls.Define(c + "ProductName", shadow);
  ControlState title = Placed(139, 49, 212, 35);
  title.Caption = "Congratulations!";
  title.Font = {"Times New Roman", -30, 0, fsBold, clBlue};
  controls.Define(c + "Label1", title);
  controls.Define(c + "JigStatus", Placed(140, 108, 209, 97));
  ControlState ok = Placed(139, 223, 96, 33);
  ok.Caption = "OK";
  controls.Define(c + "OKButton", ok);

  const std::string a = "AboutJigDlg.";
  ControlState about = Placed(0, 0, 390, 442);
  about.Caption = "About this jigsaw";
  about.Font = {"MS Sans Serif", -14, 0, fsBold, clWindowText};
  controls.Define(a + "AboutJigDlg", about);
  ControlState information = Placed(11, 10, 368, 200);
  information.Caption = "Information";
  controls.Define(a + "GroupBox1", information);
  // The rows' names; the values beside them are measured to their texts.
  for (auto [name, caption, top] :
       {std::tuple{"Label4", "Title:", 24}, std::tuple{"Label5", "Creator:", 56},
        std::tuple{"Label6", "Info:", 88}, std::tuple{"Label1", "Status:", 144}}) {
    ControlState row = Placed(16, top, 0, 0);
    row.Caption = caption;
    controls.Define(a + name, row);
  }
  controls.Define(a + "TitleName", Placed(80, 25, 0, 0));
  controls.Define(a + "CreatorName", Placed(80, 57, 0, 0));
  controls.Define(a + "PuzzleStats", Placed(80, 88, 0, 0));
  controls.Define(a + "CreationStats", Placed(80, 112, 0, 0));
  controls.Define(a + "JigStatus", Placed(80, 144, 281, 49));
  ControlState description = Placed(11, 226, 368, 161);
  description.Caption = "Description";
  controls.Define(a + "GroupBox2", description);
  // The memo fills the description box.
  ControlState memo;
  memo.Color = clWindow;
  memo.Font = {"MS Sans Serif", -13, 0, fsBold, clNavy};
  controls.Define(a + "Memo1", memo);
  ControlState okBtn = Placed(147, 400, 95, 33);
  okBtn.Caption = "OK";
  controls.Define(a + "OKBtn", okBtn);
}

void DefineAllControls(Controls& controls) {
  DefineMainFormControls(controls);
  DefineSplashControls(controls);
  DefineOrderFormControls(controls);
  DefinePictureFormControls(controls);
  DefineResultDialogControls(controls);
  DefineTrayControls(controls);
  DefineSolveControls(controls);
  DefinePieceSizeControls(controls);
  DefineAboutBoxControls(controls);
  DefineQuickHelpControls(controls);
  DefineMouseDialogControls(controls);
  DefineColorDialogControls(controls);
  // The tray description input box: its text, shown and taken as the caption.
  controls.Define("TrayDescriptionDlg", ControlState{});
}
