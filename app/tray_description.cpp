#include "app/tray_description.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "app/qt_host.h"
#include "board/boxes.h"

void BindTrayDescriptionDialog(QtHost& host, QWidget* owner) {
  host.SetModalForm("TrayDescriptionDlg", [&host, parent = QPointer<QWidget>(owner)] {
    QDialog dialog(parent);
    dialog.setWindowTitle(QObject::tr("Tray Description"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QObject::tr("Enter or modify tray description:"), &dialog));
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName("TrayDescriptionEdit");
    // The saved record holds this many characters: the box takes no more.
    edit->setMaxLength(TBox::DescriptionCapacity);
    edit->setText(QString::fromStdString(host.Ctl().Get("TrayDescriptionDlg").Caption));
    edit->selectAll();
    edit->setMinimumWidth(320);
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return Answer::Cancel;
    // The record counts UTF-8 bytes: whole characters are dropped from the
    // end until it holds them, so none is cut in half.
    QString text = edit->text();
    while (text.toUtf8().size() > TBox::DescriptionCapacity)
      text.chop(1);
    host.Ctl().SetCaption("TrayDescriptionDlg", text.toStdString());
    return Answer::Ok;
  });
}
