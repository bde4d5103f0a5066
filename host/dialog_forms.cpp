// The designed state of the piece size dialog, the about box, the quick help
// and mouse action windows, the order form and the colour dialog.
#include <string>

#include "host/forms.h"
#include "util/colors.h"
#include "util/maker.h"

namespace {

constexpr uint32_t clYellow = 0x00FFFF;

ControlState Text(int left, int top, const std::string& caption, int width = 0, int height = 0) {
  ControlState s = Placed(left, top, width, height);
  s.Caption = caption;
  return s;
}

ControlState Form(int width, int height, const std::string& caption, const FontSpec& font) {
  ControlState s = Text(0, 0, caption, width, height);
  s.Font = font;
  return s;
}

ControlState Hinted(ControlState s, const std::string& hint) {
  s.Hint = hint;
  return s;
}

} // namespace

void DefinePieceSizeControls(Controls& controls) {
  const std::string p = "PieceSizeDlg.";
  controls.Define(p + "PieceSizeDlg", Form(337, 264, "Set Piece Size and Shape",
                                           {"MS Sans Serif", -13, 0, 0, clWindowText}));
  controls.Define(p + "Panel1", Placed(8, 11, 217, 198));
  ControlState paintBox = Placed(2, 2, 213, 194);
  paintBox.Color = clBtnFace;
  controls.Define(p + "PaintBox1", paintBox);

  const struct {
    const char* Button;
    const char* Lamp;
    const char* Hint;
  } styles[] = {
      {"BtnClassic", "LEDClassic", "Classic|The traditional jigsaw piece style"},
      {"BtnBlip", "LEDBlip", "Blip|Straight edges and round tabs"},
      {"BtnSquare", "LEDSquare", "Squares|Straight edges and no tabs"},
      {"BtnStar", "LEDStar", "Stars|Straight edges and pointed tabs"},
      {"BtnRound", "LEDRound", "Bubbles|Curved edges and no tabs"},
      {"BtnMix", "LEDMix", "Mixture|A random mixture of all the different styles"},
  };
  int x = 8;
  for (const auto& style : styles) {
    controls.Define(p + style.Button, Hinted(Placed(x, 216, 28, 28), style.Hint));
    // The lamp sits centred under its button.
    ControlState lamp = Placed(x + 11, 246, 6, 6);
    lamp.Color = clYellow;
    controls.Define(p + style.Lamp, lamp);
    x += 38;
  }

  controls.Define(p + "Label1", Text(234, 8, "Set size:"));
  controls.Define(p + "Panel2", Placed(233, 24, 96, 46));
  ControlState scaleLabel =
      Hinted(Text(4, 4, "100%", 88, 16), "Piece size|Change piece scale factor");
  scaleLabel.Alignment = taCenter;
  controls.Define(p + "LabelScale", scaleLabel);
  ControlState scaleBar = Placed(4, 24, 88, 17);
  scaleBar.Tag = 100;
  controls.Define(p + "ScrollBarScale", scaleBar);

  controls.Define(p + "Label4", Text(234, 76, "Oddness:"));
  controls.Define(p + "Panel3", Placed(233, 92, 96, 46));
  ControlState oddLabel =
      Hinted(Text(4, 4, "0", 88, 16), "Piece oddness|Change piece oddness factor");
  oddLabel.Alignment = taCenter;
  controls.Define(p + "LabelOdd", oddLabel);
  controls.Define(p + "ScrollBarOdd",
                  Hinted(Placed(4, 24, 88, 17), "|Set the amount of shape irregularity"));

  controls.Define(p + "ApplyBtn", Hinted(Text(233, 144, "Apply", 96, 25), "Apply changes"));
  controls.Define(p + "OKBtn",
                  Hinted(Text(233, 175, "OK", 96, 27), "|Press OK to apply the new size"));
  controls.Define(p + "CancelBtn", Text(233, 206, "Cancel", 96, 27));
  controls.Define(p + "HelpBtn", Text(233, 237, "&Help", 96, 27));
}

void DefineAboutBoxControls(Controls& controls) {
  const std::string p = "AboutBox.";
  controls.Define(p + "AboutBox",
                  Form(397, 216, "About Pemberloft Zodu", {"Arial", -13, 0, 0, clWindowText}));
  controls.Define(p + "Panel1", Placed(9, 10, 378, 151));
  controls.Define(p + "ProgramIcon", Placed(10, 10, 124, 104));
  // The white name under the red one, a pixel to the right, for a raised look.
  ControlState shadow = Text(143, 12, maker::ProductName, 132, 25);
  shadow.Font = {"Times New Roman", -22, 0, fsBold | fsItalic, clWhite};
  controls.Define(p + "ProductShad", shadow);
  ControlState name = Text(142, 12, maker::ProductName, 132, 25);
  name.Font = {"Times New Roman", -22, 0, fsBold | fsItalic, clRed};
  controls.Define(p + "ProductName", name);
  // Measured to its text: an Arial 13 px line is 15 pixels high.
  controls.Define(p + "Version", Text(150, 42, maker::ProductVersion, 0, 15));
  controls.Define(p + "Notice", Text(142, 84, maker::Notice));
  controls.Define(p + "Comment", Text(34, 122, ""));
  ControlState web = Text(9, 184, maker::WebSiteAddress);
  web.Font = {"Arial", -15, 0, fsUnderline, clBlue};
  controls.Define(p + "WebLab", web);
  ControlState ok = Text(291, 175, "OK", 96, 33);
  ok.Font = {"Arial", -13, 0, fsBold, clWindowText};
  controls.Define(p + "OKButton", ok);
}

void DefineQuickHelpControls(Controls& controls) {
  const std::string p = "QuickHelpDlg.";
  controls.Define(p + "QuickHelpDlg",
                  Form(390, 384, "Quick help", {"MS Sans Serif", -13, 0, 0, clWindowText}));
  controls.Define(p + "GroupBox1", Text(10, 8, "Mouse click over piece", 369, 217));
  controls.Define(p + "GroupBox2", Text(10, 240, "Mouse click over board", 369, 89));
  const char* const rows[8][2] = {
      {"Left mouse", "Move piece"},
      {"Right mouse", "Piece popup menu"},
      {"Shift+left mouse", "Fetch neighbor"},
      {"Shift+right mouse", "Show neighbor"},
      {"Ctrl+left mouse", "Rotate piece left"},
      {"Ctrl+right mouse", "Rotate piece right"},
      {"Left mouse", "Drag box to select pieces"},
      {"Right mouse", "Board popup menu"},
  };
  // Labels 1 to 12 lie in the first box, 13 to 16 in the second; each
  // gesture is followed by its effect, which ends at x = 347.
  for (int k = 0; k < 8; ++k) {
    const int top = 27 + 32 * (k < 6 ? k : k - 6);
    controls.Define(p + "Label" + std::to_string(2 * k + 1), Text(11, top, rows[k][0]));
    ControlState effect = Text(147, top, rows[k][1], 200, 16);
    effect.Alignment = taRightJustify;
    controls.Define(p + "Label" + std::to_string(2 * k + 2), effect);
  }
  controls.Define(p + "OKBtn", Text(147, 343, "OK", 95, 33));
}

void DefineMouseDialogControls(Controls& controls) {
  const std::string p = "MouseDlg.";
  // Laid out bold, made regular by the main window before it can first open.
  controls.Define(p + "MouseDlg", Form(294, 134, "Choose mouse action",
                                       {"MS Sans Serif", -14, 0, 0, clWindowText}));
  // Tag: the index of the item selected.
  controls.Define(p + "MouseAction", Text(12, 11, "Mouse action", 151, 86));
  controls.Define(p + "MouseActionItem0", Text(0, 0, "Default"));
  controls.Define(p + "MouseActionItem1", Text(0, 0, "Alternative"));
  controls.Define(p + "OKBtn", Text(187, 11, "OK", 95, 33));
  controls.Define(p + "CancelBtn", Text(187, 50, "Cancel", 95, 33));
  controls.Define(p + "HelpBtn", Text(187, 90, "&Help", 95, 33));
}

void DefineOrderFormControls(Controls& controls) {
  const std::string p = "OrderDlg.";
  controls.Define(p + "OrderDlg",
                  Form(595, 598, "Order Form", {"MS Sans Serif", -13, 0, 0, clWindowText}));
  controls.Define(p + "Bevel1", Placed(10, 10, 463, 575));
  ControlState shadow = Text(65, 17, "Pemberloft Order", 353, 46);
  shadow.Alignment = taCenter;
  shadow.Font = {"Times New Roman", -37, 0, fsBold | fsItalic, clWhite};
  controls.Define(p + "ProductShad", shadow);
  ControlState product = shadow;
  product.Left = 63;
  product.Top = 15;
  product.Font.Color = clNavy;
  controls.Define(p + "Product", product);
  controls.Define(p + "Version", Text(32, 62, maker::ProductVersion));
  // Right-justified, ending at x = 446: the gift's creator.
  ControlState distributor = Placed(246, 62, 200, 16);
  distributor.Alignment = taRightJustify;
  controls.Define(p + "Distrib", distributor);

  const struct {
    const char* Label;
    const char* Caption;
    int LabelLeft, LabelTop;
    const char* Edit;
    int Left, Top, Width;
  } fields[] = {
      {"Label1", "Name", 33, 102, "Name", 120, 96, 329},
      {"Label2", "Address", 33, 142, "Address", 120, 136, 329},
      {"Label3", "City,State", 33, 182, "City", 120, 176, 329},
      {"Label4", "Country", 33, 222, "Country", 120, 216, 185},
      {"Label7", "Zip", 321, 222, "Zip", 352, 216, 97},
      {"Label5", "Phone", 33, 262, "Phone", 120, 256, 185},
      {"Label6", "Email", 33, 302, "Email", 120, 296, 329},
  };
  for (const auto& f : fields) {
    controls.Define(p + f.Label, Text(f.LabelLeft, f.LabelTop, f.Caption));
    ControlState edit =
        Text(f.Left, f.Top, std::string(f.Edit) == "Country" ? "USA" : "", f.Width, 24);
    edit.Color = clWindow;
    controls.Define(p + f.Edit, edit);
  }

  ControlState editionShadow = Text(33, 345, maker::FeaturedEdition, 220, 58);
  editionShadow.Font = {"Times New Roman", -23, 0, fsBold | fsItalic, clWhite};
  controls.Define(p + "EditionShad", editionShadow);
  ControlState edition = editionShadow;
  edition.Left = 31;
  edition.Top = 343;
  edition.Font.Color = clNavy;
  controls.Define(p + "Edition", edition);
  ControlState memo = Text(264, 346, std::string("Mail to:\n\n") + maker::PostalAddress, 193, 127);
  memo.Color = clWindow;
  controls.Define(p + "Memo1", memo);

  const int boxPlaces[3][2] = {{265, 478}, {265, 494}, {33, 414}};
  for (int k = 0; k < 3; ++k) {
    ControlState box =
        Text(boxPlaces[k][0], boxPlaces[k][1],
             std::string(maker::EditionNames[k]) + " - $" + std::to_string(maker::EditionPrices[k]),
             192, 19);
    box.Visible = k == 2;
    box.Checked = k == 2;
    controls.Define(p + "EditionBox" + std::to_string(k + 1), box);
  }
  ControlState shipping = Text(33, 446, "Shipping && Handling $4", 216, 19);
  shipping.Checked = true;
  controls.Define(p + "CheckBoxSH", shipping);
  ControlState total = Text(33, 486, "");
  total.Font = {"MS Sans Serif", -13, 0, fsBold, clBlue};
  controls.Define(p + "TotalText", total);
  controls.Define(p + "Label8", Text(33, 518, "I obtained my copy from:"));
  ControlState source = Placed(32, 544, 425, 24);
  source.Color = clWindow;
  controls.Define(p + "Source", source);
  // Right-justified, ending at x = 455.
  ControlState code = Placed(255, 520, 200, 16);
  code.Alignment = taRightJustify;
  controls.Define(p + "ProdCode", code);

  controls.Define(p + "OKBtn", Text(489, 10, "Print", 95, 33));
  controls.Define(p + "CancelBtn", Text(489, 53, "Cancel", 95, 33));
  controls.Define(p + "MoreBtn", Text(489, 96, "&More...", 95, 105));
  controls.Define(p + "BitBtn2", Text(489, 218, "Setup...", 95, 33));
}

void DefineColorDialogControls(Controls& controls) {
  // The colour the background colour dialog opens with and the one chosen.
  controls.Define("ColorDialog1", ControlState{});
}
