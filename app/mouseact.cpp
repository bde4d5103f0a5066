/*
 * Builds the dialog that chooses between two mouse actions and ties its widgets to control states
 * under one name prefix. The choice lives in the Tag of the MouseAction state: the state sets the
 * radio button, and a click writes its index back. The dialog registers itself with the host, so
 * callers open it by name and get Ok or Cancel.
 */
#include "app/mouseact.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/dialog_controls.h"
#include "app/qt_host.h"

namespace {

const std::string P = "MouseDlg.";

} // namespace

TMouseDlg::TMouseDlg(QtHost& host, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      FHost(host) {
  BindControls();
  CenterOnScreen(this);
  // The guarded pointer turns null if the dialog has been destroyed, and the answer is then
  // Cancel.
  FHost.SetModalForm("MouseDlg", [dialog = QPointer<TMouseDlg>(this)] {
    return dialog && dialog->exec() == QDialog::Accepted ? Answer::Ok : Answer::Cancel;
  });
}

void TMouseDlg::BindControls() {
  BindDialogForm(FHost, this, P + "MouseDlg");
  QGroupBox* group = BindGroupBox(FHost, this, this, P + "MouseAction");
  auto* items = new QButtonGroup(this);
  auto* column = new QVBoxLayout(group);
  for (int k = 0; k < 2; ++k) {
    auto* item = new QRadioButton(group);
    column->addWidget(item);
    items->addButton(item, k);
    FHost.Bind(this, P + "MouseActionItem" + std::to_string(k),
               [item](const ControlState& s) { item->setText(QString::fromStdString(s.Caption)); });
  }
  FHost.Bind(this, P + "MouseAction", [items](const ControlState& s) {
    // A Tag without a matching button, anything but 0 or 1, leaves the selection as it is.
    if (QAbstractButton* chosen = items->button(s.Tag)) chosen->setChecked(true);
  });
  connect(items, &QButtonGroup::idClicked, this, [this](int index) {
    FHost.Ctl().Change(P + "MouseAction", [&](ControlState& s) { s.Tag = index; });
  });

  BindOkButton(FHost, this, this, P + "OKBtn")->setFocus();
  QPushButton* cancel =
      BindButton(FHost, this, this, P + "CancelBtn", QStyle::SP_DialogCancelButton);
  QPushButton* help = BindButton(FHost, this, this, P + "HelpBtn", QStyle::SP_DialogHelpButton);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] { FHost.ShowModal("QuickHelpDlg"); });
}
