// The board's screen surface in its window's backing store, on the offscreen
// platform: the engine's pixels are drawn there in place and shown as they are,
// the surface follows the board when it moves, takes pixels of its own for a
// resize and comes back at the next paint, and stays apart where the store
// cannot hold it.
#include <QApplication>
#include <QBackingStore>
#include <QBoxLayout>
#include <QImage>
#include <QLayout>
#include <QTest>
#include <memory>
#include <vector>

#include "app/board_widget.h"
#include "app/qt_host.h"
#include "gfx/raster.h"

namespace {

// The board buffer of the stand-in engine: a pixel of its own at every point.
uint32_t BoardPixel(int x, int y) {
  return gfx::RGBPixel(x % 251, y % 241, (x * 7 + y * 3) % 239);
}

// A window of bars above and below the board (and one beside it, where
// asked), and an engine that paints as the game's does: a resize gives the
// surface its new size in the form's colour, a paint copies the board buffer
// into it.
struct BoardWindow {
  explicit BoardWindow(bool sideBar = false) {
    auto* rows = new QVBoxLayout(&Window);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    Bar = new QWidget(&Window);
    Bar->setFixedHeight(24);
    rows->addWidget(Bar);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(0);
    rows->addLayout(columns, 1);
    if (sideBar) {
      auto* side = new QWidget(&Window);
      side->setFixedWidth(30);
      columns->addWidget(side);
    }
    Board = new TBoardWidget(Host, &Window);
    columns->addWidget(Board, 1);
    Foot = new QWidget(&Window);
    Foot->setFixedHeight(40);
    rows->addWidget(Foot);
    Host.SetBoard(Board);
    Board->OnResize = [this] {
      gfx::Bitmap& screen = Host.Screen();
      if (screen.Width() == Board->width() && screen.Height() == Board->height()) return;
      screen.SetSize(Board->width(), Board->height());
      std::fill(screen.Bits(), screen.Bits() + screen.Width() * screen.Height(), 0x808080u);
    };
    Board->OnPaint = [this](const gfx::Rect& area) {
      Painted.push_back(area);
      gfx::Bitmap& screen = Host.Screen();
      const gfx::Rect r = gfx::Intersect(area, screen.Bounds());
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
          screen.SetPixel(x, y, BoardPixel(x, y));
    };
    Window.resize(320, 200);
    Window.show();
  }

  // The board's rows in the window's backing store, as 0x00RRGGBB.
  gfx::Bitmap Stored() const {
    const auto* image = static_cast<const QImage*>(Window.backingStore()->paintDevice());
    const QPoint at = Board->mapTo(&Window, QPoint(0, 0));
    gfx::Bitmap shown(Board->width(), Board->height());
    for (int y = 0; y < shown.Height(); ++y)
      for (int x = 0; x < shown.Width(); ++x)
        shown.SetPixel(x, y, image->pixel(at.x() + x, at.y() + y) & 0xFFFFFFu);
    return shown;
  }
  // Whether the surface's pixels are the store's own.
  bool SurfaceInStore() {
    const auto* image = static_cast<const QImage*>(Window.backingStore()->paintDevice());
    const auto* rows = reinterpret_cast<const uint32_t*>(
        image->constBits() + Board->mapTo(&Window, QPoint(0, 0)).y() * image->bytesPerLine());
    return Host.Screen().IsBorrowed() && Host.Screen().Bits() == rows;
  }
  // The board buffer at the board's size.
  gfx::Bitmap Expected() const {
    gfx::Bitmap expected(Board->width(), Board->height());
    for (int y = 0; y < expected.Height(); ++y)
      for (int x = 0; x < expected.Width(); ++x)
        expected.SetPixel(x, y, BoardPixel(x, y));
    return expected;
  }
  // As the widget grab renders it.
  gfx::Bitmap Grabbed() const {
    const QImage image = Board->grab().toImage().convertToFormat(QImage::Format_RGB32);
    gfx::Bitmap shown(image.width(), image.height());
    for (int y = 0; y < shown.Height(); ++y)
      for (int x = 0; x < shown.Width(); ++x)
        shown.SetPixel(x, y, image.pixel(x, y) & 0xFFFFFFu);
    return shown;
  }

  QtHost Host;
  QWidget Window;
  QWidget* Bar;
  QWidget* Foot;
  TBoardWidget* Board;
  std::vector<gfx::Rect> Painted;
};

// Inverts the outline of r on the surface and presents it, as the band does.
void DrawBand(QtHost& host, const gfx::Rect& r) {
  gfx::Bitmap& screen = host.Screen();
  for (int x = r.Left; x < r.Right; ++x) {
    screen.SetPixel(x, r.Top, ~screen.Pixel(x, r.Top) & 0xFFFFFFu);
    screen.SetPixel(x, r.Bottom - 1, ~screen.Pixel(x, r.Bottom - 1) & 0xFFFFFFu);
  }
  for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
    screen.SetPixel(r.Left, y, ~screen.Pixel(r.Left, y) & 0xFFFFFFu);
    screen.SetPixel(r.Right - 1, y, ~screen.Pixel(r.Right - 1, y) & 0xFFFFFFu);
  }
  host.Present({r.Left, r.Top, r.Right, r.Top + 1});
  host.Present({r.Left, r.Bottom - 1, r.Right, r.Bottom});
  host.Present({r.Left, r.Top, r.Left + 1, r.Bottom});
  host.Present({r.Right - 1, r.Top, r.Right, r.Bottom});
}

gfx::Bitmap WithBand(gfx::Bitmap board, const gfx::Rect& r) {
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (y == r.Top || y == r.Bottom - 1 || x == r.Left || x == r.Right - 1)
        board.SetPixel(x, y, ~board.Pixel(x, y) & 0xFFFFFFu);
  return board;
}

} // namespace

class BoardStoreTest : public QObject {
  Q_OBJECT
private slots:
  void TheEngineDrawsIntoTheStoreAndItsPresentedPixelsAreShownAsTheyAre() {
    BoardWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.Window));
    w.Board->repaint();
    QVERIFY(w.SurfaceInStore());
    QVERIFY(w.Stored() == w.Expected());
    QVERIFY(w.Grabbed() == w.Expected());

    w.Painted.clear();
    const gfx::Rect band{20, 30, 120, 90};
    DrawBand(w.Host, band);
    QVERIFY(w.Stored() == WithBand(w.Expected(), band));
    QVERIFY2(w.Painted.empty(), "the paint hook filled a presented part");
    // The next paint there fills it from the board buffer again.
    w.Board->repaint(0, 0, 200, 100);
    QVERIFY(w.Painted.size() == 1);
    QVERIFY(w.Stored() == w.Expected());
    QVERIFY(w.SurfaceInStore());
  }

  void TheSurfaceFollowsTheBoardThroughMovesAndResizes() {
    BoardWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.Window));
    w.Board->repaint();
    QVERIFY(w.SurfaceInStore());
    auto paintedAll = [&w] {
      QRegion painted;
      for (const gfx::Rect& r : w.Painted)
        painted += QRect(r.Left, r.Top, r.Width(), r.Height());
      return painted == QRegion(w.Board->rect());
    };

    // The board moves down in its window without changing its size: the
    // surface follows it in the store, where the whole board is painted anew.
    const QSize size = w.Board->size();
    w.Bar->setFixedHeight(40);
    w.Foot->setFixedHeight(24);
    w.Window.layout()->activate();
    QCOMPARE(w.Board->mapTo(&w.Window, QPoint(0, 0)), QPoint(0, 40));
    QCOMPARE(w.Board->size(), size);
    QVERIFY(w.SurfaceInStore());
    w.Painted.clear();
    QApplication::processEvents();
    QVERIFY(paintedAll());
    QVERIFY(w.Stored() == w.Expected());

    // A resize gives the surface pixels of its own, at the new size, until
    // the next paint puts them into the store.
    w.Bar->setFixedHeight(60);
    w.Window.layout()->activate();
    QCOMPARE(w.Host.Screen().Height(), size.height() - 20);
    QVERIFY(!w.Host.Screen().IsBorrowed());
    QApplication::processEvents();
    QVERIFY(w.SurfaceInStore());
    QVERIFY(w.Stored() == w.Expected());

    // A larger window has a new store: the surface is painted anew there.
    w.Window.resize(400, 300);
    w.Painted.clear();
    QApplication::processEvents();
    QCOMPARE(w.Host.Screen().Width(), 400);
    QVERIFY(w.SurfaceInStore());
    QVERIFY(paintedAll());
    QVERIFY(w.Stored() == w.Expected());
  }

  void ABoardNarrowerThanItsWindowIsPaintedFromASurfaceOfItsOwn() {
    BoardWindow w(true);
    QVERIFY(QTest::qWaitForWindowExposed(&w.Window));
    w.Board->repaint();
    QVERIFY(!w.Host.Screen().IsBorrowed());
    QVERIFY(w.Stored() == w.Expected());
    const gfx::Rect band{5, 5, 50, 40};
    DrawBand(w.Host, band);
    QVERIFY(w.Stored() == WithBand(w.Expected(), band));
  }
};

QTEST_MAIN(BoardStoreTest)
#include "board_store.moc"
