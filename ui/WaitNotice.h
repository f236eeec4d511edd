#pragma once
// A line that says what a long wait is doing ("計算結果保存中"), shown where the user waits for as
// long as the object lives: a label of its own (named "labWait") in a window, in the bold window
// font as the progress window's step text, removed again after. While the program is busy
// (BusyWindows.h) the windows keep drawing it.
//
//   { WaitNotice notice(window, QRect(12, 58, 148, 34), QStringLiteral("計算結果保存中"));
//     RunSaveTransaction(...); }
#include <QPointer>
#include <QRect>
#include <QString>

class Label;
class QWidget;

class WaitNotice {
public:
    // At `where` in `parent`, from its left edge, over the window's ground; an empty `where`: in a
    // framed box on the progress window's green, centred in `parent`, over what it shows.
    WaitNotice(QWidget* parent, const QRect& where, const QString& text);
    ~WaitNotice();
    // A line below the text for the step the wait is at (the save file checked first), in place
    // of the one set before.
    void setStep(const QString& line);
    // No more text: the wait ended early, and a message says why.
    void clear();
    WaitNotice(const WaitNotice&) = delete;
    WaitNotice& operator=(const WaitNotice&) = delete;

private:
    QPointer<Label> label_;
    QString text_;
};
