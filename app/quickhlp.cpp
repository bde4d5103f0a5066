#include "app/quickhlp.h"

#include <QGroupBox>
#include <QPushButton>

#include "app/dialog_controls.h"
#include "app/form_colors.h"
#include "app/qt_host.h"

namespace {

const std::string P = "QuickHelpDlg.";

} // namespace

TQuickHelpDlg::TQuickHelpDlg(QtHost& host, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      FHost(host) {
  BindControls();
  AdjustFormColors(this);
  CenterOnScreen(this);
  FHost.SetModalForm("QuickHelpDlg", [dialog = QPointer<TQuickHelpDlg>(this)] {
    return dialog && dialog->exec() == QDialog::Accepted ? Answer::Ok : Answer::Cancel;
  });
}

void TQuickHelpDlg::BindControls() {
  BindDialogForm(FHost, this, P + "QuickHelpDlg");
  QGroupBox* boxes[2] = {BindGroupBox(FHost, this, this, P + "GroupBox1"),
                         BindGroupBox(FHost, this, this, P + "GroupBox2")};
  // Rows of gesture and effect: twelve labels in the first box, four in the second.
  for (int k = 1; k <= 16; ++k) {
    const bool effect = k % 2 == 0;
    BindLabel(FHost, this, boxes[k <= 12 ? 0 : 1], P + "Label" + std::to_string(k),
              effect ? LabelSizing::Fixed : LabelSizing::Auto);
  }
  // The OK button is the default and the cancel button alike.
  BindOkButton(FHost, this, this, P + "OKBtn")->setFocus();
}
