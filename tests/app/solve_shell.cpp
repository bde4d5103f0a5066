// The auto-solve and tray windows' side of the Qt shell on the offscreen
// platform: the host's check for a waiting press (it reads the pointer, never
// the event queue), the board ignoring the side buttons, the solve window and
// its pie gauge following the registry, and the tray bar's buttons.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <memory>
#include <thread>

#include "app/board_widget.h"
#include "app/qt_host.h"
#include "app/solve.h"
#include "app/tray_bar.h"
#include "game/jigsaw.h"
#include "game/saved_game.h"
#include "host/forms.h"

namespace {

// A game object whose auto-solve flag a test can raise.
class SolvingJigsaw : public TJigsaw {
public:
  using TJigsaw::TJigsaw;
  void MarkSolving() { FSolving = true; }
};

// More than the host's millisecond between two looks at the pointer.
void PastTheNextLook() {
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

} // namespace

class SolveShellTest : public QObject {
  Q_OBJECT
private slots:
  void init() {
    Host = std::make_unique<QtHost>();
    DefineAllControls(Host->Ctl());
  }
  void cleanup() { Host.reset(); }

  void AWaitingPressIsAButtonGoneDownAndRunsNoQueuedWork() {
    uint32_t buttons = 0;
    Host->SetPointerButtons([&] { return buttons; });
    bool ran = false;
    QMetaObject::invokeMethod(
        qApp, [&] { ran = true; }, Qt::QueuedConnection);
    QVERIFY(!Host->MouseButtonWaiting());
    PastTheNextLook();
    buttons = 1; // left down
    QVERIFY(Host->MouseButtonWaiting());
    PastTheNextLook();
    QVERIFY2(!Host->MouseButtonWaiting(), "a held button is no new press");
    PastTheNextLook();
    buttons = 1 | 4; // and right
    QVERIFY(Host->MouseButtonWaiting());
    QVERIFY2(!ran, "nothing queued ran while a glide looked for presses");
    buttons = 0;
    Host->ProcessMessages();
    QVERIFY(ran);
    // A press served by the message processing waits no longer.
    buttons = 1;
    Host->ProcessMessages();
    PastTheNextLook();
    QVERIFY(!Host->MouseButtonWaiting());
  }

  void TheBoardIgnoresTheSideButtons() {
    TBoardWidget board(*Host, nullptr);
    board.resize(100, 100);
    std::vector<Qt::MouseButton> seen;
    board.OnMouseDown = [&](QMouseEvent* e) { seen.push_back(e->button()); };
    board.OnMouseUp = [&](QMouseEvent* e) { seen.push_back(e->button()); };
    for (Qt::MouseButton b :
         {Qt::BackButton, Qt::ForwardButton, Qt::LeftButton, Qt::MiddleButton}) {
      QTest::mousePress(&board, b, {}, QPoint(10, 10));
      QTest::mouseRelease(&board, b, {}, QPoint(10, 10));
    }
    QCOMPARE(seen, (std::vector<Qt::MouseButton>{Qt::LeftButton, Qt::LeftButton, Qt::MiddleButton,
                                                 Qt::MiddleButton}));
  }

  void TheSolveWindowFollowsItsControlsAndItsCloseStopsSolving() {
    SolvingJigsaw game(*Host, "");
    TSolveDlg dialog(*Host, nullptr, [&]() -> TJigsaw* { return &game; });
    Controls& c = Host->Ctl();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.SpeedBar()->value(), 5);
    QCOMPARE(dialog.SpeedBar()->minimum(), 1);
    QCOMPARE(dialog.SpeedBar()->maximum(), 10);
    c.SetVisible("SolveDlg.SolveDlg", true);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.windowTitle(), QString("Set speed"));
    QCOMPARE(dialog.size(), QSize(153, 70));
    c.Change("SolveDlg.SolveGauge", [](ControlState& s) { s.Tag = 40; });
    QCOMPARE(dialog.SolveGauge()->Progress(), 40);
    dialog.SpeedBar()->setValue(8);
    QCOMPARE(c.Get("SolveDlg.SpeedBar").Tag, 8);

    game.MarkSolving();
    dialog.close();
    QVERIFY(!game.IsSolving());
    QVERIFY(!c.Get("SolveDlg.SolveDlg").Visible);
    QVERIFY(!dialog.isVisible());
  }

  void ThePieFillsClockwiseFromTheTop() {
    TPieGauge gauge(nullptr);
    gauge.resize(54, 54);
    auto blueAt = [&](int x, int y) {
      const QImage image = gauge.grab().toImage();
      return image.pixelColor(x, y) == QColor(Qt::blue);
    };
    gauge.SetProgress(25);
    QVERIFY(blueAt(36, 16)); // between twelve and three o'clock
    QVERIFY(!blueAt(36, 38));
    QVERIFY(!blueAt(16, 16));
    gauge.SetProgress(75);
    QVERIFY(blueAt(36, 38));
    QVERIFY(blueAt(16, 38));
    QVERIFY2(!blueAt(16, 16), "the last quarter is still empty");
  }

  void TheTrayBarHasAButtonPerTrayThatTogglesItThroughTheGame() {
    SolvingJigsaw game(*Host, "");
    game.CreatePieceList();
    game.CreateBoard();
    std::vector<uint8_t> records(2 * SavedTrayRecordSize, 0);
    for (int k = 0; k < 2; ++k) {
      std::span<uint8_t> r(records.data() + k * SavedTrayRecordSize, SavedTrayRecordSize);
      record::PutU16(r, 0, static_cast<uint16_t>(5 + 2 * k));
      record::PutU16(r, 6, 200);
      record::PutU16(r, 8, 150);
      record::PutBool(r, 18, k == 0);
      record::PutShortString(r, 19, 128, "tray " + std::to_string(5 + 2 * k));
    }
    game.LoadTrays(records);
    game.SetState(gsPlaying);
    QWidget window;
    QWidget board(&window);
    TTrayBar bar(*Host, &window, &board, [&]() -> TJigsaw* { return &game; });
    bar.OnButtonClick = [&](int number) { game.TrayButtonClick(number); };
    bar.OnButtonRightPress = [&](int number, int x, int y) {
      game.TrayButtonMouseDown(number, mbRight, {x, y});
    };
    game.LayoutTrayBar(true);
    bar.Sync();
    QVERIFY(Host->Ctl().Get("BoxBar").Visible);
    QToolButton* five = bar.Button(5);
    QToolButton* seven = bar.Button(7);
    QVERIFY(five && seven);
    QCOMPARE(five->text(), QString("5"));
    QCOMPARE(five->toolTip(), QString("tray 5"));
    QVERIFY(five->isChecked());
    QVERIFY(!seven->isChecked());
    QCOMPARE(seven->geometry().left(), 32 + 52);

    five->click();
    QVERIFY(!game.TrayByNumber(5).FOpen);
    QVERIFY(!five->isChecked());
    seven->click();
    QVERIFY(game.TrayByNumber(7).FOpen);
    QVERIFY(seven->isChecked());
    QTest::mousePress(seven, Qt::RightButton);
    QCOMPARE(game.CurrentTray(), &game.TrayByNumber(7));

    game.CreateBoard(); // the trays are gone with a new layout
    bar.Sync();
    QVERIFY(bar.Button(5) == nullptr);
  }

private:
  std::unique_ptr<QtHost> Host;
};

QTEST_MAIN(SolveShellTest)
#include "solve_shell.moc"
