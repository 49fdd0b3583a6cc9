// The desktop program's pure parts: command line, key codes, the edge-angle
// text, the swatch, dialog units, the profile and its recent-file list.
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include "app/command_line.h"
#include "app/dialog_units.h"
#include "app/main_frame.h"
#include "app/options_dialog.h"
#include "app/profile.h"
#include "app/viewer_app.h"
#include "platform/input.h"
#include "platform/qt/key_codes.h"
#include "tests/app/desktop_test_registry.h"

namespace krovane::test {

using Args = std::vector<std::string>;

class LogicTest : public QObject {
  Q_OBJECT

 private slots:
  void commandLinePath() {
    struct Case {
      Args arguments;
      std::string expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{"knot.lwo"}, "knot.lwo"},
        {{"my knot.lwo"}, "my knot.lwo"},               // one argument with a blank
        {{"a.lwo", "b.lwo"}, "a.lwo b.lwo"},            // joined by one blank
        {{"--first-frame", "a.lwo"}, "a.lwo"},          // the program's own option
        {{"-Embedding", "a.lwo"}, "-Embedding a.lwo"},  // flags stay in the text
        {{"--unknown"}, "--unknown"},
    };
    for (const Case& c : cases) QCOMPARE(CommandLinePath(c.arguments), c.expected);
  }

  void splashFlag() {
    for (const char* off : {"-Embedding", "/Embedding", "-Automation", "/Automation"})
      QVERIFY2(!SplashEnabled({"a.lwo", off}), off);
    for (const char* on : {"-embedding", "Embedding", "--Embedding", "-EmbeddingX", "/", ""})
      QVERIFY2(SplashEnabled({on}), on);
    QVERIFY(SplashEnabled({}));
  }

  void virtualKeys() {
    struct Case {
      int key;
      Qt::KeyboardModifiers modifiers;
      std::uint32_t vk;
    };
    const Case cases[] = {
        {Qt::Key_1, {}, VK_1},
        {Qt::Key_1, Qt::KeypadModifier, 0x61},  // keypad digits are not view keys
        {Qt::Key_Exclam, Qt::ShiftModifier, VK_1},
        {Qt::Key_C, {}, VK_C},
        {Qt::Key_C, Qt::ShiftModifier, VK_C},
        {Qt::Key_Shift, Qt::ShiftModifier, VK_SHIFT},
        {Qt::Key_Control, Qt::ControlModifier, VK_CONTROL},
        {Qt::Key_Escape, {}, VK_ESCAPE},
        {Qt::Key_F6, {}, VK_F6},
        {Qt::Key_Left, {}, 0x25},
        {Qt::Key_Minus, {}, 0xBD},
        {Qt::Key_Minus, Qt::KeypadModifier, 0x6D},
        {Qt::Key_unknown, {}, kVkUnknown},
    };
    for (const Case& c : cases) QCOMPARE(VirtualKeyFromQt(c.key, c.modifiers), c.vk);
    QVERIFY(IsSystemKey(Qt::Key_X, Qt::AltModifier));
    QVERIFY(IsSystemKey(Qt::Key_F10, {}));
    QVERIFY(!IsSystemKey(Qt::Key_X, Qt::ControlModifier));
    QCOMPARE(MouseFlagsFromQt(Qt::LeftButton | Qt::RightButton, Qt::ControlModifier),
             MK_LBUTTON | MK_RBUTTON | MK_CONTROL);
    QCOMPARE(MouseFlagsFromQt(Qt::MiddleButton, Qt::ShiftModifier), MK_MBUTTON | MK_SHIFT);
  }

  void edgeAngleText() {
    struct Case {
      const char* text;
      std::optional<double> value;
    };
    const Case cases[] = {
        {"89", 89.0},
        {" \t89.5 \t", 89.5},
        {"0", 0.0},
        {"0.0", 0.0},
        {"00", 0.0},
        {"1e2", 100.0},
        {"2.5E-1", 0.25},
        {"5.", 5.0},
        {".5", 0.5},
        {"-5", -5.0},
        {"+5", 5.0},
        {"181", 181.0},
        {"-0", std::nullopt},  // a zero must start with the digit 0
        {".0", std::nullopt},
        {"+0", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"1e", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"0x10", std::nullopt},
        {"1,5", std::nullopt},
        {"1e-400", std::nullopt},  // reads as zero without starting with 0
    };
    for (const Case& c : cases) QVERIFY2(ParseDialogNumber(c.text) == c.value, c.text);
    QCOMPARE(FormatDialogNumber(89.0f), std::string("89"));
    QCOMPARE(FormatDialogNumber(89.5f), std::string("89.5"));
    QCOMPARE(FormatDialogNumber(0.1f), std::string("0.1"));
    QCOMPARE(FormatDialogNumber(1234567.0f), std::string("1.23457e+06"));
  }

  void swatchComponent() {
    QCOMPARE(SwatchComponent(100), 254);  // 100 x 2.55 is just below 255
    QCOMPARE(SwatchComponent(50), 127);
    QCOMPARE(SwatchComponent(1), 2);
    QCOMPARE(SwatchComponent(0), 0);
  }

  void dialogUnits() {
    const DialogUnits units(6, 13);
    QCOMPARE(units.X(183), 275);  // 274.5 rounds up
    QCOMPARE(units.Y(197), 320);  // 320.125
    QCOMPARE(units.Control(59, 25, 100, 11), QRect(89, 41, 150, 18));
    QCOMPARE(units.Corners(19, 26, 49, 64), QRect(QPoint(29, 42), QPoint(73, 103)));
  }

  void commandStrings() {
    QCOMPARE(CommandTooltip(ID_OPTIONS), QString(" Options"));  // the blank is kept
    QCOMPARE(CommandTooltip(ID_LOAD_NEW_OBJECT), QString(" Load Object"));
    QCOMPARE(CommandTooltip(ID_SPIN), QString("Toggle Spin"));
    QCOMPARE(CommandTooltip(ID_ENVIRONMENT_MAP), QString(" Environment mapping"));
    QCOMPARE(CommandTooltip(ID_APP_ABOUT), QString("About"));
    QCOMPARE(FileDialogFilters(kLoadFilter),
             QStringList({"LightWave3D Obj (*.lwo)", "All Files (*)"}));
  }

  void profilePath() {
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/somewhere/config");
    QCOMPARE(ProfilePath(), QString("/somewhere/config/krovane/krovane.ini"));
    for (const char* ignored : {"", "relative/config"}) {
      qputenv("XDG_CONFIG_HOME", ignored);
      QCOMPARE(ProfilePath(), QDir::homePath() + "/.config/krovane/krovane.ini");
    }
    qputenv("XDG_CONFIG_HOME", saved);
  }

  void recentFileList() {
    RecentFileList list;
    for (const char* path : {"/a", "/b", "/c", "/d", "/e"}) list.Add(path);
    QCOMPARE(list.Entries(), QStringList({"/e", "/d", "/c", "/b"}));  // newest first, four
    list.Add("/c");
    QCOMPARE(list.Entries(), QStringList({"/c", "/e", "/d", "/b"}));  // moved, not doubled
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
      QDir().mkpath(QFileInfo(path).absolutePath());
      QFile seed(path);
      QVERIFY(seed.open(QIODevice::WriteOnly));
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
      profile->sync();
      QCOMPARE(profile->status(), QSettings::NoError);
    }
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    QCOMPARE(text,
             QString("[Recent File List]\nFile1=/new=1.lwo\nFile2=/old one.lwo\nFile3=/x.lwo\n\n"
                     "[Settings]\nPreviewPages=0\n"));
    RecentFileList again;
    auto profile = OpenProfile(path);
    again.ReadList(*profile);
    QCOMPARE(again.Entries(), QStringList({"/new=1.lwo", "/old one.lwo", "/x.lwo"}));
  }
};

KROVANE_DESKTOP_TEST(LogicTest, "logic");

}  // namespace krovane::test

#include "logic_test.moc"
