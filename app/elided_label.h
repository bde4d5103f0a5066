// TElidedLabel: a one-line label that never asks for more width than it is
// given: a text longer than the label ends in an ellipsis, so a long status
// line hint cannot widen its window. text() keeps the whole text.
#pragma once
#include <QLabel>

class TElidedLabel : public QLabel {
  Q_OBJECT
public:
  explicit TElidedLabel(QWidget* parent);

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
};
