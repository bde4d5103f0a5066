// The tray description input box as the host's modal form
// "TrayDescriptionDlg": it opens with the control's caption as its text and,
// on OK, leaves the typed text there. It takes no more characters than a
// tray's description holds.
#pragma once

class QtHost;
class QWidget;

void BindTrayDescriptionDialog(QtHost& host, QWidget* owner);
