// The Options dialog: its first showing, the scroll codes and the live
// swatch, validation and Escape, and what the frame rebuilds afterwards.
#include <QtTest/QTest>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>

#include "platform/input.h"
#include "tests/app/desktop_test_registry.h"
#include "tests/app/desktop_test_support.h"
#include "view/options_values.h"

namespace krovane::test {

namespace {

template <typename T>
T* ControlOf(QWidget* dialog, OptionsControl id) {
  auto* options = static_cast<COptionsDialog*>(dialog);
  return qobject_cast<T*>(options->Control(id));
}

QColor SwatchOnScreen(QWidget* dialog) {
  const QRect swatch = static_cast<COptionsDialog*>(dialog)->SwatchRect();
  return dialog->grab().toImage().pixelColor(swatch.center());
}

// Where a part of a scroll bar is drawn (the thumb, the arrows, the trough).
QPoint PartOf(QScrollBar* bar, QStyle::SubControl part) {
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  option.upsideDown = bar->invertedAppearance();
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
}

void ClickOk(QWidget* dialog) {
  QWidget* ok = static_cast<COptionsDialog*>(dialog)->Control(OptionsControl::kOk);
  Later([ok] { QTest::mouseClick(ok, Qt::LeftButton); });
}

void PressEscape(QWidget* dialog) {
  Later([dialog] { QTest::keyClick(dialog, Qt::Key_Escape); });
}

}  // namespace

class OptionsTest : public QObject {
  Q_OBJECT

 private slots:
  // The first showing: the settings' start values, a black swatch beside the
  // bars, the tab order of the template.
  void firstShowing() {
    Program program({});
    bool seen = false;
    program.Watcher().Expect([&seen](QWidget* d) {
      seen = true;
      QCOMPARE(d->windowTitle(), QString("Options"));
      QVERIFY(ControlOf<QCheckBox>(d, OptionsControl::kSmooth)->isChecked());
      for (OptionsControl id :
           {OptionsControl::kRed, OptionsControl::kGreen, OptionsControl::kBlue})
        QCOMPARE(ControlOf<QScrollBar>(d, id)->value(), 0);
      QCOMPARE(ControlOf<QLineEdit>(d, OptionsControl::kEdgeAngle)->text(), QString("89"));
      QVERIFY(!ControlOf<QCheckBox>(d, OptionsControl::kHighQuality)->isChecked());
      QVERIFY(ControlOf<QRadioButton>(d, OptionsControl::kPolygons)->isChecked());
      QCOMPARE(SwatchOnScreen(d), QColor(Qt::black));
      const QRect swatch = static_cast<COptionsDialog*>(d)->SwatchRect();
      QVERIFY(swatch.right() < ControlOf<QScrollBar>(d, OptionsControl::kRed)->geometry().left());

      QStringList order;
      QWidget* w = static_cast<COptionsDialog*>(d)->Control(OptionsControl::kOk);
      for (int i = 0; i < 5; ++i, w = w->nextInFocusChain()) {
        while (w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
        order << w->objectName();
      }
      QCOMPARE(order, QStringList({"1", "1006", "1007", "1010", "1014"}));
      PressEscape(d);
    });
    QVERIFY(program.Frame().OnCmdMsg(Command::kOptions));
    QVERIFY(seen);
  }

  // The scroll codes of a colour bar, with clamping; each writes the
  // setting at once.
  void scrollCodes() {
    Program program({});
    COptionsDialog& dialog = program.App().Options();
    auto* green = qobject_cast<QScrollBar*>(dialog.Control(OptionsControl::kGreen));
    struct Case {
      int start;
      ScrollStep code;
      int thumb, expected;
    };
    const Case cases[] = {
        {50, ScrollStep::kLineLeft, 0, 49},     {50, ScrollStep::kLineRight, 0, 51},
        {50, ScrollStep::kPageLeft, 0, 49},     {50, ScrollStep::kPageRight, 0, 51},
        {50, ScrollStep::kThumbPosition, 7, 7}, {50, ScrollStep::kThumbTrack, 93, 93},
        {50, ScrollStep::kLeft, 0, 0},          {50, ScrollStep::kRight, 0, 100},
        {50, ScrollStep::kEndScroll, 9, 50},    {0, ScrollStep::kLineLeft, 0, 0},
        {100, ScrollStep::kPageRight, 0, 100},  {50, ScrollStep::kThumbTrack, 150, 100},
    };
    for (const Case& c : cases) {
      green->setValue(c.start);
      dialog.OnHScroll(c.code, c.thumb, green);
      QCOMPARE(green->value(), c.expected);
      QCOMPARE(program.App().Viewer().settings.backgroundGreen, c.expected);
    }
  }

  // Dragging a bar's thumb moves the swatch with it; a click in the trough
  // moves by one; Escape keeps the bar values but nothing else, and the view
  // shows the new background.
  void barsAndEscape() {
    Program program({});
    QVERIFY(program.WaitShown());
    const RenderSettings& settings = program.App().Viewer().settings;
    program.Watcher().Expect([&settings](QWidget* d) {
      auto* red = ControlOf<QScrollBar>(d, OptionsControl::kRed);
      const QPoint thumb = PartOf(red, QStyle::SC_ScrollBarSlider);
      QTest::mousePress(red, Qt::LeftButton, {}, thumb);
      QTest::mouseMove(red, QPoint(red->width() / 2, thumb.y()));
      QVERIFY(settings.backgroundRed > 20 && settings.backgroundRed < 80);
      QCOMPARE(SwatchOnScreen(d), QColor(SwatchComponent(settings.backgroundRed), 0, 0));
      QTest::mouseMove(red, QPoint(red->width() + 50, thumb.y()));
      QTest::mouseRelease(red, Qt::LeftButton, {}, QPoint(red->width() + 50, thumb.y()));
      QCOMPARE(settings.backgroundRed, 100);
      QCOMPARE(SwatchOnScreen(d), QColor(254, 0, 0));

      auto* blue = ControlOf<QScrollBar>(d, OptionsControl::kBlue);
      QTest::mouseClick(blue, Qt::LeftButton, {}, PartOf(blue, QStyle::SC_ScrollBarAddPage));
      QCOMPARE(settings.backgroundBlue, 1);
      QTest::mouseClick(blue, Qt::LeftButton, {}, PartOf(blue, QStyle::SC_ScrollBarAddLine));
      QCOMPARE(settings.backgroundBlue, 2);

      ControlOf<QCheckBox>(d, OptionsControl::kSmooth)->setChecked(false);
      ControlOf<QLineEdit>(d, OptionsControl::kEdgeAngle)->setText("12");
      ControlOf<QCheckBox>(d, OptionsControl::kHighQuality)->setChecked(true);
      ControlOf<QRadioButton>(d, OptionsControl::kPoints)->setChecked(true);
      PressEscape(d);
    });
    program.Frame().OnCmdMsg(Command::kOptions);
    QCOMPARE(settings.backgroundRed, 100);
    QCOMPARE(settings.backgroundBlue, 2);
    QCOMPARE(settings.smooth, true);
    QCOMPARE(settings.edgeAngle, 89.0f);
    QCOMPARE(settings.highQuality, false);
    QCOMPARE(settings.previewType, 0);
    QCOMPARE(program.View().State().rebuildPending, false);
    QVERIFY(program.Redraw());
    const QColor corner = program.GrabView().pixelColor(1, 1);
    QCOMPARE(corner.red(), 255);
    QVERIFY(corner.blue() <= 6);
  }

  // OK with a bad edge angle: the framework's message, the dialog stays with
  // the text selected; the fields before the angle were read already, so
  // Escape afterwards keeps them.
  void validation() {
    Program program({});
    const RenderSettings& settings = program.App().Viewer().settings;
    program.Watcher().Expect([](QWidget* d) {
      ControlOf<QCheckBox>(d, OptionsControl::kSmooth)->setChecked(false);
      auto* red = ControlOf<QScrollBar>(d, OptionsControl::kRed);
      QTest::mouseClick(red, Qt::LeftButton, {}, PartOf(red, QStyle::SC_ScrollBarAddLine));
      ControlOf<QScrollBar>(d, OptionsControl::kGreen)->setValue(40);  // not through the handler
      ControlOf<QLineEdit>(d, OptionsControl::kEdgeAngle)->setText("181");
      ClickOk(d);
    });
    program.Watcher().Expect([](QWidget* box) {  // the range message
      QCOMPARE(box->windowTitle(), QString("cube"));
      QCOMPARE(static_cast<QMessageBox*>(box)->text(),
               QString("Please enter a number between 0 and 180."));
      QCOMPARE(static_cast<QMessageBox*>(box)->icon(), QMessageBox::Warning);
      Later([box] { static_cast<QMessageBox*>(box)->accept(); });
    });
    program.Watcher().Expect([](QWidget* d) {  // back in the dialog
      auto* edit = ControlOf<QLineEdit>(d, OptionsControl::kEdgeAngle);
      // The focus is set once the message box has returned.
      When([d, edit] { return d->focusWidget() == edit; },
           [d, edit] {
             QCOMPARE(edit->selectedText(), QString("181"));
             edit->setText(" 12abc");
             ClickOk(d);
           });
    });
    program.Watcher().Expect([](QWidget* box) {
      QCOMPARE(box->windowTitle(), QString("cube"));
      QCOMPARE(static_cast<QMessageBox*>(box)->text(), QString("Please enter a number."));
      Later([box] { static_cast<QMessageBox*>(box)->accept(); });
    });
    program.Watcher().Expect([](QWidget* d) {
      QVERIFY(d->isVisible());
      PressEscape(d);
    });
    program.Frame().OnCmdMsg(Command::kOptions);
    QCOMPARE(program.Watcher().handlersLeft(), 0);
    QCOMPARE(settings.smooth, false);  // read before the angle was refused
    QCOMPARE(settings.backgroundRed, 1);
    QCOMPARE(settings.edgeAngle, 89.0f);    // refused, so never stored
    QCOMPARE(settings.backgroundGreen, 0);  // after the angle: not read
  }

  // What the frame rebuilds after OK: nothing for the preview type or the
  // same angle written differently, the list for Smooth (the picture turns
  // faceted), normals and list for a new angle, the texture filters and the
  // list at the next frame for High Quality.
  void rebuilds() {
    Program program({SamplePath().toStdString()});
    QVERIFY(program.WaitShown());
    const ModelStore& model = program.App().Viewer().model;
    const RenderSettings& settings = program.App().Viewer().settings;
    const auto normals = [&model] { return model.cornerNormals.get(); };
    const auto runOptions = [&program](std::function<void(QWidget*)> change) {
      program.Watcher().Expect([change](QWidget* d) {
        change(d);
        ClickOk(d);
      });
      program.Frame().OnCmdMsg(Command::kOptions);
    };

    const ModelNormal* first = normals();
    const QImage smooth = program.GrabView();
    runOptions([](QWidget* d) {
      ControlOf<QRadioButton>(d, OptionsControl::kWireframe)->setChecked(true);
    });
    QCOMPARE(settings.previewType, 1);
    QCOMPARE(normals(), first);
    runOptions([](QWidget* d) {
      ControlOf<QRadioButton>(d, OptionsControl::kPolygons)->setChecked(true);
      ControlOf<QLineEdit>(d, OptionsControl::kEdgeAngle)->setText("89.0");
    });
    QCOMPARE(normals(), first);

    runOptions(
        [](QWidget* d) { ControlOf<QCheckBox>(d, OptionsControl::kSmooth)->setChecked(false); });
    QCOMPARE(settings.smooth, false);
    QCOMPARE(normals(), first);
    QVERIFY(program.Redraw());
    QVERIFY(program.GrabView() != smooth);  // the recompiled list has face normals

    runOptions(
        [](QWidget* d) { ControlOf<QLineEdit>(d, OptionsControl::kEdgeAngle)->setText("30"); });
    QCOMPARE(settings.edgeAngle, 30.0f);
    QVERIFY(normals() != first);

    runOptions([](QWidget* d) {
      ControlOf<QCheckBox>(d, OptionsControl::kHighQuality)->setChecked(true);
    });
    QCOMPARE(program.View().State().rebuildPending, true);
    QVERIFY(program.Redraw());
    QCOMPARE(program.View().State().rebuildPending, false);
  }
};

KROVANE_DESKTOP_TEST(OptionsTest, "options");

}  // namespace krovane::test

#include "options_test.moc"
