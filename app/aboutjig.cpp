#include "app/aboutjig.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/dialog_controls.h"
#include "app/form_colors.h"
#include "app/qt_host.h"
#include "game/jigsaw.h"
#include "util/colors.h"

namespace {

const std::string P = "AboutJigDlg.";

} // namespace

TAboutJigDlg::TAboutJigDlg(QtHost& host, QWidget* owner, std::function<TJigsaw*()> game)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      FHost(host), FGame(std::move(game)) {
  BindControls();
  CenterOnScreen(this);
}

void TAboutJigDlg::BindControls() {
  BindDialogForm(FHost, this, P + "AboutJigDlg");

  QGroupBox* groupBox1 = BindGroupBox(FHost, this, this, P + "GroupBox1");
  for (const char* name : {"Label4", "TitleName", "Label5", "CreatorName", "Label6", "PuzzleStats",
                           "CreationStats", "Label1"})
    BindLabel(FHost, this, groupBox1, P + name, LabelSizing::Auto);
  BindLabel(FHost, this, groupBox1, P + "JigStatus", LabelSizing::Wrapped);

  QGroupBox* groupBox2 = BindGroupBox(FHost, this, this, P + "GroupBox2");
  auto* memo1 = new QTextEdit(groupBox2);
  memo1->setReadOnly(true);
  memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* fill = new QVBoxLayout(groupBox2);
  fill->setContentsMargins(2, 2, 2, 2);
  fill->addWidget(memo1);
  FHost.Bind(this, P + "Memo1", [this, memo1](const ControlState& s) {
    QPalette pal = memo1->palette();
    pal.setColor(QPalette::Base, ToQColor(FHost, s.Color));
    pal.setColor(QPalette::Text, ToQColor(FHost, s.Font.Color));
    memo1->setPalette(pal);
    if (!s.Font.Name.empty()) memo1->setFont(ToQFont(s.Font));
    memo1->setPlainText(QString::fromStdString(s.Caption));
  });

  BindOkButton(FHost, this, this, P + "OKBtn")->setFocus();
}

void TAboutJigDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TAboutJigDlg::FormShow() {
  AdjustFormColors(this);
  // Navy on a window colour of the scheme's own could be unreadable.
  if (FHost.SystemColor(COLOR_WINDOW) != clWhite)
    FHost.Ctl().Change(P + "Memo1", [](ControlState& s) { s.Font.Color = clWindowText; });
  if (TJigsaw* jigsaw = FGame()) jigsaw->FillAboutJigsaw();
}
