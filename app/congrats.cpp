#include "app/congrats.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <memory>

#include "app/dialog_controls.h"
#include "app/form_colors.h"
#include "app/program_icon.h"
#include "app/qt_host.h"

namespace {

const std::string P = "CongratsDlg.";

} // namespace

TCongratsDlg::TCongratsDlg(QtHost& host, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      FHost(host) {
  BindControls();
  CenterOnScreen(this);
}

void TCongratsDlg::BindControls() {
  BindDialogForm(FHost, this, P + "CongratsDlg");

  auto* panel1 = new QFrame(this);
  panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  BindPlace(FHost, this, panel1, P + "Panel1");
  auto* programIcon = new TProgramIcon(this);
  BindPlace(FHost, this, programIcon, P + "ProgramIcon");
  // The white name first, so that the blue one lies over it.
  BindLabel(FHost, this, this, P + "ProductName", LabelSizing::Auto);
  BindLabel(FHost, this, this, P + "Label1", LabelSizing::Auto);
  BindLabel(FHost, this, this, P + "JigStatus", LabelSizing::Wrapped);
  BindOkButton(FHost, this, this, P + "OKButton")->setFocus();
}

void TCongratsDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) AdjustFormColors(this);
}

Answer ShowCongratsDlg(QtHost& host, QWidget* owner) {
  auto dialog = std::make_unique<TCongratsDlg>(host, owner);
  return dialog->exec() == QDialog::Accepted ? Answer::Ok : Answer::Cancel;
}
