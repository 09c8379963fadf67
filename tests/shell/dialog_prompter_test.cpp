/*
 * Tests DialogPrompter in two ways: converting file filters written as description|pattern pairs
 * into Qt's filter form, and the behaviour of its message boxes. The box tests call the prompter's
 * modal message function and answer the box from a repeating QTimer. The timer fires inside the
 * box's own event loop, finds the visible QMessageBox among the top-level widgets, and clicks or
 * types into it.
 */
#include "shell/dialog_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace ondrix;

TEST(DialogPrompter, FiltersInTheBarFormBecomeQtFilters)
{
    // Pairs become "description (pattern)" joined by ";;", a lone pattern is kept as it is, and
    // empty text stays empty.
    const std::pair<QString, QString> cases[] = {
        {"*.ini|*.ini", "*.ini (*.ini)"},
        {"*.txt|*.txt", "*.txt (*.txt)"},
        {"Firmware|*.fw|All|*.*", "Firmware (*.fw);;All (*.*)"},
        {"*.fw", "*.fw"},
        {"", ""},
    };
    for (const auto &[bar, qt] : cases)
        EXPECT_EQ(qtFileFilter(bar), qt) << bar.toStdString();
}

// A tool bar command runs under the busy pointer; the box it opens shows the
// normal one, and the busy pointer is back once the box is answered.
TEST(DialogPrompter, ABoxShowsTheNormalPointerOverABusyCommand)
{
    // Runs with and without a busy pointer to check that the box neither leaves an override
    // pointer behind nor removes one it did not push.
    for (const bool busy : {true, false}) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        std::optional<Qt::CursorShape> whileOpen;
        bool sawBox = false;
        // Answers the box as soon as it is open; a box that never shows ends
        // the wait after its bound.
        QTimer answer;
        // Polls every 10 ms, giving up after 300 tries, about three seconds.
        answer.setInterval(10);
        int tries = 0;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QMessageBox *box = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                    box = b;
            // Keeps polling until a box is visible or the tries run out.
            if (!box && ++tries < 300)
                return;
            answer.stop();
            if (!box)
                return;
            sawBox = true;
            // Stays empty when no override pointer is set, which the run without a busy pointer
            // expects.
            if (const QCursor *cursor = QApplication::overrideCursor())
                whileOpen = cursor->shape();
            box->button(QMessageBox::Ok)->click();
        });
        answer.start();

        DialogPrompter prompter;
        EXPECT_EQ(prompter.message(QStringLiteral("Message"), QStringLiteral("Exit Utility Tool?"),
                                   PromptIcon::Information),
                  PromptAnswer::Ok);
        // Only the timer sets sawBox, so this shows that the answer came from a visible box.
        ASSERT_TRUE(sawBox) << busy;
        if (busy) {
            EXPECT_EQ(whileOpen, Qt::ArrowCursor);
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            // Removes the pointer this run pushed, so the last check and the next run both start
            // without one.
            QApplication::restoreOverrideCursor();
        } else {
            EXPECT_FALSE(whileOpen.has_value());
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// A question whose safe answer is No: Enter and Escape both give No; a plain
// Yes/No question still takes Enter as Yes.
TEST(DialogPrompter, EnterAndEscapeAnswerTheDefaultButton)
{
    struct Case {
        PromptButtons buttons;
        Qt::Key key;
        PromptAnswer answer;
    };
    // With YesNoDefaultNo both Enter and Escape give No, while plain YesNo keeps Enter as Yes.
    const Case cases[] = {
        {PromptButtons::YesNoDefaultNo, Qt::Key_Return, PromptAnswer::No},
        {PromptButtons::YesNoDefaultNo, Qt::Key_Escape, PromptAnswer::No},
        {PromptButtons::YesNo, Qt::Key_Return, PromptAnswer::Yes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.key));
        bool sawBox = false;
        QTimer press;
        press.setInterval(10);
        int tries = 0;
        QObject::connect(&press, &QTimer::timeout, [&] {
            QMessageBox *box = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                    box = b;
            if (!box && ++tries < 300)
                return;
            press.stop();
            if (!box)
                return;
            sawBox = true;
            // keyClick sends a press and a release to the box, as a user's key would.
            QTest::keyClick(box, c.key);
        });
        press.start();
        DialogPrompter prompter;
        EXPECT_EQ(prompter.message(QStringLiteral("Tool Operation"), QStringLiteral("Load it anyway?"),
                                   PromptIcon::Exclamation, c.buttons),
                  c.answer);
        EXPECT_TRUE(sawBox);
    }
}
