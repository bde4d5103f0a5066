// AdjustFormColors: texts laid out in plain black take the desktop's own text
// colours, so dialogs stay readable under any colour scheme. Other colours stay.
#pragma once

class QWidget;

void AdjustFormColors(QWidget* form);
