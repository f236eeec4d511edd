// The main of every test executable: a mount namespace of its own where a test asks for one
// (SmallFileSystem.h), a home folder of the run's own, a Qt application object (a widget one for
// the widget tests, with the tests' input method, a Gui one for the painting tests), then GoogleTest.
#include "tests/support/SmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

#if defined(PANELO2_GUI_TEST)
#include <QApplication>
#include <QtPlugin>
using TestApplication = QApplication;
Q_IMPORT_PLUGIN(TestInputMethodPlugin)
#elif defined(PANELO2_PAINT_TEST)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    EnterOwnMountNamespaceIfAsked();   // first: a process changes its namespaces while it has one thread
    // The user's home lies in a folder of this run's own, removed at its end, with every per-user
    // folder below it (settings, data, caches): the file dialog's history, the program's per-user
    // registry file and the font cache of a test go there, not into the home of whoever runs it.
    const QTemporaryDir home(QDir::tempPath() + QStringLiteral("/panelo2-test-home-XXXXXX"));
    if (!home.isValid())
        return 2;
    qputenv("HOME", QFile::encodeName(home.path()));
    for (const char* folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qunsetenv(folder);
    ::testing::InitGoogleTest(&argc, argv);
#if defined(PANELO2_GUI_TEST) || defined(PANELO2_PAINT_TEST)
    // Test discovery at build time runs without CTest's environment: never look for a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
#if defined(PANELO2_GUI_TEST)
    // The widgets meet an input method as on a desktop: the tests' own (TestInputMethod.h), taken
    // as the application starts; a program the tests start finds the environment as it was.
    const QByteArray modules = qgetenv("QT_IM_MODULES"), module = qgetenv("QT_IM_MODULE");
    qunsetenv("QT_IM_MODULES");
    qputenv("QT_IM_MODULE", "panelo2-test");
    TestApplication app(argc, argv);
    for (auto [name, value] : {std::pair{"QT_IM_MODULES", modules}, std::pair{"QT_IM_MODULE", module}})
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
#else
    TestApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
