// The main window's colour dialog (ColorDialog1) as the host's modal form
// "ColorDialog1": it opens with the entry's colour and, on OK, leaves the
// chosen one there. Its Help button opens the quick help window.
#pragma once

class QtHost;
class QWidget;

void BindColorDialog(QtHost& host, QWidget* owner);
