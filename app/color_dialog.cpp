#include "app/color_dialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPointer>

#include "app/qt_host.h"

void BindColorDialog(QtHost& host, QWidget* owner) {
  host.SetModalForm("ColorDialog1", [&host, parent = QPointer<QWidget>(owner)] {
    QColorDialog dialog(ToQColor(host, host.Ctl().Get("ColorDialog1").Color), parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
      buttons->addButton(QDialogButtonBox::Help);
      QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog,
                       [&host] { host.ShowModal("QuickHelpDlg"); });
    }
    if (dialog.exec() != QDialog::Accepted) return Answer::Cancel;
    const QColor chosen = dialog.selectedColor();
    host.Ctl().Change("ColorDialog1", [&](ControlState& s) {
      s.Color = static_cast<uint32_t>(chosen.red()) | static_cast<uint32_t>(chosen.green()) << 8 |
                static_cast<uint32_t>(chosen.blue()) << 16;
    });
    return Answer::Ok;
  });
}
