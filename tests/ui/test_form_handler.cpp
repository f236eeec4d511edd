// A window's own procedures: nothing runs after the window unloaded, an error leaves one line
// under the window's name, and the window tidies up only while it is loaded.
#include "platform/gui/Handler.h"
#include "tests/ui/UiTestUtil.h"
#include "ui/FormHandler.h"

namespace {

// A window whose procedures can be run from the test, and that counts its tidying.
struct TestForm : HandledForm {
    TestForm() : HandledForm(QStringLiteral("frmTest")) {}
    void createControls(FormWindow* w) override { w->resize(120, 80); }
    void afterHandlerError() override { ++tidied; }
    using HandledForm::handle;
    int tidied = 0;
};

using FormHandlerTest = UiTest;

TEST_F(FormHandlerTest, AWindowsProcedureRunsOnlyWhileTheWindowIsLoaded)
{
    TestForm form;
    int runs = 0;
    EXPECT_FALSE(form.handle("DoStep", [&] { ++runs; }));   // an event that arrives after the unloading
    EXPECT_EQ(0, runs);

    form.load();
    EXPECT_TRUE(form.handle("DoStep", [&] { ++runs; }));
    EXPECT_EQ(1, runs);
    EXPECT_EQ(0, form.tidied);
    EXPECT_TRUE(logLines().isEmpty());

    // An error: one line under the window's name, and the window tidies up.
    EXPECT_FALSE(form.handle("DoStep", [] { throw VbError(91); }));
    EXPECT_EQ(1, form.tidied);
    // A procedure that unloads its window before its error: logged, nothing left to tidy.
    EXPECT_FALSE(form.handle("DoStep", [&] {
        form.unload();
        throw VbError(91);
    }));
    EXPECT_EQ(1, form.tidied);
    const QString line = QStringLiteral("frmTest             ,DoStep                        ,") +
                         QStringLiteral("オブジェクト変数または With ブロック変数が設定されていません。");
    const QStringList lines = logLines();
    ASSERT_EQ(2, lines.size());
    for (const QString& l : lines)
        EXPECT_EQ(line, l.mid(QStringLiteral("2000/01/01 00:00:00,").size()));
}

}   // namespace
