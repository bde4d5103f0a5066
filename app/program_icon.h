// TProgramIcon: the program's own picture for its dialogs, drawn rather than
// loaded: a small four-piece jigsaw of a sunny landscape with its last piece
// about to drop into place. Transparent around the pieces; scales to its size.
#pragma once
#include <QWidget>

class TProgramIcon : public QWidget {
  Q_OBJECT
public:
  explicit TProgramIcon(QWidget* parent);

protected:
  void paintEvent(QPaintEvent* event) override;
};
