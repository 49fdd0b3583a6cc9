// The desktop program's own small parts: Qt input in our terms, dialog units,
// command strings, the profile and its recent-file list.
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>

#include "app/dialog_units.h"
#include "app/main_frame.h"
#include "app/profile.h"
#include "app/viewer_app.h"
#include "platform/input.h"
#include "platform/qt/qt_input.h"
#include "tests/app/desktop_test_registry.h"

namespace krovane::test {

// Each slot checks one small helper directly, with no Program started, so a failure points at the
// helper rather than at the window or the document.
class LogicTest : public QObject {
  Q_OBJECT

 private slots:
  // Table-driven: each case pairs a Qt key and modifiers with the view key expected. A shifted
  // digit reported as its symbol still picks its view, and C resets the zoom with or without
  // Shift.
  void viewKeys() {
    struct Case {
      int key;
      Qt::KeyboardModifiers modifiers;
      ViewKey viewKey;
    };
    const Case cases[] = {
        {Qt::Key_1, {}, ViewKey::kFrontView},
        {Qt::Key_2, {}, ViewKey::kSideView},
        {Qt::Key_3, {}, ViewKey::kTopView},
        {Qt::Key_1, Qt::KeypadModifier, ViewKey::kOther},  // keypad digits are not view keys
        {Qt::Key_Exclam, Qt::ShiftModifier, ViewKey::kFrontView},
        {Qt::Key_NumberSign, Qt::ShiftModifier, ViewKey::kTopView},
        {Qt::Key_C, {}, ViewKey::kResetZoom},
        {Qt::Key_C, Qt::ShiftModifier, ViewKey::kResetZoom},
        {Qt::Key_4, {}, ViewKey::kOther},
        {Qt::Key_Shift, Qt::ShiftModifier, ViewKey::kOther},
        {Qt::Key_Control, Qt::ControlModifier, ViewKey::kOther},
        {Qt::Key_Escape, {}, ViewKey::kOther},
        {Qt::Key_F6, {}, ViewKey::kOther},
        {Qt::Key_unknown, {}, ViewKey::kOther},
    };
    for (const Case& c : cases) QCOMPARE(ViewKeyFromQt(c.key, c.modifiers), c.viewKey);
    // Alt combinations and F10 count as system keys; a Control combination does not.
    QVERIFY(IsSystemKey(Qt::Key_X, Qt::AltModifier));
    QVERIFY(IsSystemKey(Qt::Key_F10, {}));
    QVERIFY(!IsSystemKey(Qt::Key_X, Qt::ControlModifier));
    // Buttons and modifiers are merged into one set of flags: two buttons plus Control give three
    // flags.
    QCOMPARE(PointerStateFromQt(Qt::LeftButton | Qt::RightButton, Qt::ControlModifier),
             PointerState::kLeftButton | PointerState::kRightButton | PointerState::kControl);
    QCOMPARE(PointerStateFromQt(Qt::MiddleButton, Qt::ShiftModifier),
             PointerState::kMiddleButton | PointerState::kShift);
  }

  // The presses that close the splash screen: keys (shortcuts included) and
  // the three buttons, in a window or on its frame.
  void pressKinds() {
    const QPointF at(1, 1);
    // Builds a press or release at the same local and scene point, with the button also listed as
    // held and no modifiers.
    const auto mouse = [&at](QEvent::Type type, Qt::MouseButton button) {
      return QMouseEvent(type, at, at, button, button, {});
    };
    QCOMPARE(PressKindOf(QKeyEvent(QEvent::KeyPress, Qt::Key_A, {})), PressKind::kKey);
    QCOMPARE(PressKindOf(QKeyEvent(QEvent::ShortcutOverride, Qt::Key_S, Qt::ControlModifier)),
             PressKind::kKey);
    QCOMPARE(PressKindOf(QKeyEvent(QEvent::KeyRelease, Qt::Key_A, {})), PressKind::kOther);
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
      QCOMPARE(PressKindOf(mouse(QEvent::MouseButtonPress, b)), PressKind::kMouseButton);
      QCOMPARE(PressKindOf(mouse(QEvent::NonClientAreaMouseButtonPress, b)),
               PressKind::kMouseButton);
    }
    // Other buttons, releases and non-input events such as a timer do not count as presses.
    QCOMPARE(PressKindOf(mouse(QEvent::MouseButtonPress, Qt::BackButton)), PressKind::kOther);
    QCOMPARE(PressKindOf(mouse(QEvent::MouseButtonRelease, Qt::LeftButton)), PressKind::kOther);
    QCOMPARE(PressKindOf(QEvent(QEvent::Timer)), PressKind::kOther);
  }

  void dialogUnits() {
    const DialogUnits units(6, 13);
    QCOMPARE(units.X(183), 275);  // 274.5 rounds up
    QCOMPARE(units.Y(197), 320);  // 320.125
    // Control converts position and size alike: 59*6/4 = 88.5 gives 89, 25*13/8 = 40.625 gives 41,
    // 100*6/4 = 150, and 11*13/8 = 17.875 gives 18.
    QCOMPARE(units.Control(59, 25, 100, 11), QRect(89, 41, 150, 18));
    // Both corners are converted, giving 73.5 -> 74 and 64*13/8 = 104. QRect's bottom-right is
    // inclusive, so the expected corner is one less: (73, 103).
    QCOMPARE(units.Corners(19, 26, 49, 64), QRect(QPoint(29, 42), QPoint(73, 103)));
  }

  void commandStrings() {
    QCOMPARE(CommandTooltip(Command::kOptions), QString(" Options"));  // the blank is kept
    QCOMPARE(CommandTooltip(Command::kLoadNewObject), QString(" Load Object"));
    QCOMPARE(CommandTooltip(Command::kSpin), QString("Toggle Spin"));
    QCOMPARE(CommandTooltip(Command::kEnvironmentMap), QString(" Environment mapping"));
    QCOMPARE(CommandTooltip(Command::kAbout), QString("About"));
    // The same two filter names are what the Load New Object chooser is expected to show.
    QCOMPARE(FileDialogFilters(kLoadFilter),
             QStringList({"LightWave3D Obj (*.lwo)", "All Files (*)"}));
  }

  void profilePath() {
    // The old value is put back at the end, so later tests see the environment as it was.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/somewhere/config");
    QCOMPARE(ProfilePath(), QString("/somewhere/config/krovane/krovane.ini"));
    // Only an absolute XDG_CONFIG_HOME is used; an empty or relative one falls back to .config in
    // the home folder.
    for (const char* ignored : {"", "relative/config"}) {
      qputenv("XDG_CONFIG_HOME", ignored);
      QCOMPARE(ProfilePath(), QDir::homePath() + "/.config/krovane/krovane.ini");
    }
    qputenv("XDG_CONFIG_HOME", saved);
  }

  void recentFileList() {
    RecentFileList list;
    // The list holds four entries, so the fifth Add pushes out the oldest, "/a".
    for (const char* path : {"/a", "/b", "/c", "/d", "/e"}) list.Add(path);
    QCOMPARE(list.Entries(), QStringList({"/e", "/d", "/c", "/b"}));  // newest first, four
    list.Add("/c");
    QCOMPARE(list.Entries(), QStringList({"/c", "/e", "/d", "/b"}));  // moved, not doubled
    // Empty paths are refused as well, so neither call changes the list.
    list.Add("");
    list.Add("/line\nbreak");  // could not be stored in the profile
    QCOMPARE(list.Entries(), QStringList({"/c", "/e", "/d", "/b"}));
  }

  // The profile is a plain INI file with the section name as it stands; it
  // keeps what else it holds, and a path with a line break is not taken.
  void profileFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("krovane/krovane.ini");
    {
      // The temporary folder has no krovane subfolder until it is made here.
      QDir().mkpath(QFileInfo(path).absolutePath());
      QFile seed(path);
      QVERIFY(seed.open(QIODevice::WriteOnly));
      // The seed has an unrelated section and a gap at File2, which reading must skip.
      seed.write(
          "[Settings]\nPreviewPages=0\n\n[Recent File List]\nFile1=/old one.lwo\nFile3=/x.lwo\n");
    }
    RecentFileList list;
    {
      auto profile = OpenProfile(path);
      list.ReadList(*profile);
    }
    QCOMPARE(list.Entries(), QStringList({"/old one.lwo", "/x.lwo"}));
    list.Add("/new=1.lwo");
    list.Add("/bad\nname.lwo");
    {
      auto profile = OpenProfile(path);
      list.WriteList(*profile);
      // sync writes the file now, so its text can be compared below.
      profile->sync();
      QCOMPARE(profile->status(), QSettings::NoError);
    }
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    // The expected text shows entries renumbered from File1 with no gap, "=" and blanks in values
    // left as they are, the rejected path absent, and the unrelated section still present.
    QCOMPARE(text,
             QString("[Recent File List]\nFile1=/new=1.lwo\nFile2=/old one.lwo\nFile3=/x.lwo\n\n"
                     "[Settings]\nPreviewPages=0\n"));
    // A fresh list reading the written file gets the same three entries, so writing and reading
    // agree.
    RecentFileList again;
    auto profile = OpenProfile(path);
    again.ReadList(*profile);
    QCOMPARE(again.Entries(), QStringList({"/new=1.lwo", "/old one.lwo", "/x.lwo"}));
  }
};

KROVANE_DESKTOP_TEST(LogicTest, "logic");

}  // namespace krovane::test

#include "logic_test.moc"
