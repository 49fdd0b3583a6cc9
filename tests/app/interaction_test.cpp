// Using the window: the toolbar's check mark, a drag that keeps turning the
// object, Spin, the keys the menu names, the accelerators, the environment
// map, the About box and Exit.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>

#include "platform/input.h"
#include "tests/app/desktop_test_registry.h"
#include "tests/app/desktop_test_support.h"

namespace krovane::test {

namespace {

bool IsIdentity(const double (&m)[16]) {
  for (int i = 0; i < 16; ++i)
    if (m[i] != (i % 5 == 0 ? 1.0 : 0.0)) return false;
  return true;
}

// A left-button drag in the view from `from` by (dx, dy), in one move.
void Drag(QWindow* window, QPoint from, int dx, int dy) {
  QTest::mousePress(window, Qt::LeftButton, {}, from);
  QTest::mouseMove(window, from + QPoint(dx, dy));
  QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(dx, dy));
}

}  // namespace

class InteractionTest : public QObject {
  Q_OBJECT

 private slots:
  // The "&Toolbar" item hides the toolbar and takes its check mark away;
  // again, and both come back.
  void toolbarToggle() {
    Program program({});
    QVERIFY(program.WaitShown());
    QAction* item = program.Frame().Action(Command::kToolbar);
    QToolBar* bar = program.Frame().ToolBar();
    QVERIFY(bar->isVisible() && item->isChecked());
    item->trigger();
    QVERIFY(!bar->isVisible());
    QVERIFY(!item->isChecked());
    item->trigger();
    QVERIFY(bar->isVisible());
    QVERIFY(item->isChecked());
  }

  // A drag turns the object, and its last step turns it again at every
  // later frame; a press of any key stops that; moves outside the window are
  // not followed.
  void dragKeepsTurning() {
    Program program({SamplePath().toStdString()});
    QVERIFY(program.WaitShown());
    const ViewState& state = program.View().State();
    const QImage still = program.GrabView();

    Drag(&program.Window(), QPoint(100, 100), 12, 0);
    QCOMPARE(state.rotationStepX, 12);
    QCOMPARE(state.rotationStepY, 0);
    QVERIFY(!IsIdentity(state.rotation));
    const QImage turned = program.GrabView();
    QVERIFY(turned != still);
    const double before = state.rotation[0];
    QVERIFY(program.Redraw());  // no input, yet the object turns on
    QVERIFY(state.rotation[0] != before);
    QVERIFY(program.GrabView() != turned);

    QTest::mousePress(&program.Window(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(&program.Window(), QPoint(-20, 50));  // outside: ignored
    QTest::mouseRelease(&program.Window(), Qt::LeftButton, {}, QPoint(-20, 50));
    QCOMPARE(state.rotationStepX, 12);

    QTest::keyClick(&program.Window(), Qt::Key_Shift);
    QCOMPARE(state.rotationStepX, 0);
    QVERIFY(program.Redraw());
    const QImage stopped = program.GrabView();
    QVERIFY(program.Redraw());
    QCOMPARE(program.GrabView(), stopped);
  }

  // Spin draws a frame every 15 ms, turning by the pending step; switched
  // off, no frames come. The toolbar button and the menu item show it.
  void spin() {
    Program program({SamplePath().toStdString()});
    QVERIFY(program.WaitShown());
    Drag(&program.Window(), QPoint(100, 100), 5, 3);
    QAction* item = program.Frame().Action(Command::kSpin);
    item->trigger();
    QCOMPARE(program.View().State().spinning, true);
    QVERIFY(item->isChecked());
    const int swaps = program.Window().SwapCount();
    const double before = program.View().State().rotation[0];
    QTRY_VERIFY(program.Window().SwapCount() - swaps >= 5);  // about 75 ms when idle
    QVERIFY(program.View().State().rotation[0] != before);

    item->trigger();
    QCOMPARE(program.View().State().spinning, false);
    QVERIFY(!item->isChecked());
    const int stopped = program.Window().SwapCount();
    QTest::qWait(100);
    QCOMPARE(program.Window().SwapCount(), stopped);
  }

  // Ctrl+S and Ctrl+N, which the menu items name, send Spin and Load New
  // Object. F6 and Shift+F6 belong to the accelerator table: they send
  // commands nobody binds, and the view never sees F6 (the turning goes on).
  // The keys go through the X server, as a user's do.
  void keys() {
    Program program({SamplePath().toStdString()});
    QVERIFY(program.WaitShown());
    QVERIFY(program.Focus());
    if (!PressKeys("ctrl+s")) QSKIP("xdotool is not installed (scripts/deps installs it)");
    QTRY_COMPARE(program.View().State().spinning, true);
    QVERIFY(program.Frame().Action(Command::kSpin)->isChecked());
    QVERIFY(PressKeys("ctrl+s"));
    QTRY_COMPARE(program.View().State().spinning, false);

    bool chooser = false;
    program.Watcher().Expect([&chooser](QWidget* w) {
      chooser = qobject_cast<QFileDialog*>(w) != nullptr;
      Later([w] { QTest::keyClick(w, Qt::Key_Escape); });
    });
    QVERIFY(PressKeys("ctrl+n"));
    QTRY_VERIFY(chooser);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(program.App().Viewer().model.pointCount, 7200u);
    QVERIFY(program.Focus());  // Xvfb has no window manager to give it back

    Drag(&program.Window(), QPoint(100, 100), 4, 0);
    QVERIFY(PressKeys("F6"));
    QCOMPARE(program.View().State().rotationStepX, 4);
    QVERIFY(PressKeys("shift+F6"));  // Shift itself reaches the view
    QCOMPARE(program.View().State().rotationStepX, 0);
    Drag(&program.Window(), QPoint(100, 100), 4, 0);
    QVERIFY(PressKeys("3"));
    QCOMPARE(program.View().State().rotationStepX, 0);
    QCOMPARE(program.View().State().rotation[6], 1.0);  // top view
    QVERIFY(program.Watcher().boxes.empty());
  }

  // The environment map: a repaint with the texture, the check mark.
  void environmentMap() {
    Program program({SamplePath().toStdString()});
    QVERIFY(program.WaitShown());
    const QImage plain = program.GrabView();
    const int swaps = program.Window().SwapCount();
    QAction* item = program.Frame().Action(Command::kEnvironmentMap);
    item->trigger();
    QCOMPARE(program.View().State().envMapEnabled, true);
    QVERIFY(item->isChecked());
    QTRY_VERIFY(program.Window().SwapCount() > swaps);  // asked for a repaint
    QVERIFY(program.GrabView() != plain);
    item->trigger();
    QVERIFY(!item->isChecked());
    QVERIFY(program.Redraw());
    QCOMPARE(program.GrabView(), plain);
  }

  // The About box: caption, icon, notice and OK; Escape closes it too.
  void aboutBox() {
    Program program({});
    bool seen = false;
    program.Watcher().Expect([&seen](QWidget* d) {
      seen = true;
      QCOMPARE(d->windowTitle(), QString("About  Krovane"));
      auto* notice = d->findChild<QLabel*>("notice");
      QVERIFY(notice != nullptr);
      QVERIFY(notice->text().contains("Version 1.0"));
      QVERIFY(!d->findChild<QLabel*>("contact")->text().isEmpty());
      bool icon = false;
      for (QLabel* label : d->findChildren<QLabel*>())
        icon = icon || label->pixmap().size() == QSize(32, 32);
      QVERIFY(icon);
      QVERIFY(d->findChild<QPushButton*>("ok")->isDefault());
      Later([d] { QTest::keyClick(d, Qt::Key_Escape); });
    });
    QVERIFY(program.Frame().OnCmdMsg(Command::kAbout));
    QVERIFY(seen);
  }

  // Exit closes the frame without asking anything; the view is gone.
  void exitCommand() {
    Program program({SamplePath().toStdString()});
    QVERIFY(program.WaitShown());
    program.Frame().Action(Command::kSpin)->trigger();
    program.Frame().Action(Command::kExit)->trigger();
    QVERIFY(!program.Frame().isVisible());
    QVERIFY(program.Frame().GetActiveView() == nullptr);
    QVERIFY(program.Watcher().boxes.empty());
  }
};

KROVANE_DESKTOP_TEST(InteractionTest, "interaction");

}  // namespace krovane::test

#include "interaction_test.moc"
