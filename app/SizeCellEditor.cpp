#include "app/SizeCellEditor.h"

#include "platform/core/NumberChars.h"
#include "platform/gui/Events.h"
#include "platform/gui/InputNote.h"
#include "ui/NumberRange.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>

std::optional<int> WholeNumber(const QString& typed)
{
    QString digits = HalfWidthNumberText(typed).trimmed();
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits.size() > 4 ? kMaxSize + 1 : digits.toInt();
}

namespace {

// What a value past the range gets instead of a box: a beep, and the range message's text
// beside the cell, which keeps the focus.
void sayBeyondRange(QLineEdit* editor)
{
    Beep();
    ShowInputNote(editor, RangeMessageText(0, kMaxSize, QString()));
}

// Whether the editor's number stays within the range with `typed` in place of its selection
// (at the cursor when none). What is no number is the validator's to refuse.
bool staysInRange(const QLineEdit& editor, const QString& typed)
{
    QString text = editor.text();
    if (editor.hasSelectedText())
        text.replace(editor.selectionStart(), editor.selectedText().size(), typed);
    else
        text.insert(editor.cursorPosition(), typed);
    const std::optional<int> n = WholeNumber(text);
    return !n || *n <= kMaxSize;
}

// Refuses, as they come, the typed digits that would take the number past the range: a key's,
// and those of an input method's commit from the first that would (the ones before it go in,
// as they would have typed one by one). The editor keeps what it holds and the next key goes
// where it would have gone.
class RangeGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* editor = qobject_cast<QLineEdit*>(watched);
        if (!editor)
            return false;
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const QString typed = k->text();
            if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) || typed.isEmpty() ||
                !typed[0].isPrint() || staysInRange(*editor, typed))
                return false;
            sayBeyondRange(editor);
            return true;
        }
        if (e->type() == QEvent::InputMethod) {
            auto* im = static_cast<QInputMethodEvent*>(e);
            const QString commit = im->commitString();
            qsizetype fitting = commit.size();
            while (fitting > 0 && !staysInRange(*editor, commit.left(fitting)))
                --fitting;
            if (fitting < commit.size()) {
                im->setCommitString(commit.left(fitting), im->replacementStart(), im->replacementLength());
                sayBeyondRange(editor);
            }
        }
        return false;
    }
};

// What the editor takes as it is typed, pasted or set: digits, full-width ones turned
// half-width, and the blanks and line end around a pasted value (a spreadsheet cell's copy)
// dropped; a number past the range (a paste: RangeGuard has refused what was typed) becomes the
// largest. Any other character is refused, and leaves the text as it was.
class DigitsValidator : public QValidator {
public:
    explicit DigitsValidator(QLineEdit* editor) : QValidator(editor), editor_(editor) {}

    State validate(QString& text, int& pos) const override
    {
        const std::optional<int> n = WholeNumber(text);
        if (!n || (!text.isEmpty() && text.trimmed().isEmpty()))
            return Invalid;   // blanks alone are no number either
        if (*n > kMaxSize) {
            text = QString::number(kMaxSize);
            pos = int(text.size());
            sayBeyondRange(editor_);
            return Acceptable;
        }
        const QString narrow = HalfWidthNumberText(text);
        qsizetype lead = 0;
        while (lead < narrow.size() && narrow[lead].isSpace())
            ++lead;
        text = narrow.trimmed();
        pos = int(std::clamp<qsizetype>(pos - lead, 0, text.size()));
        return Acceptable;
    }

private:
    QLineEdit* editor_;
};

// The editor takes whole numbers (DigitsValidator, RangeGuard); it paints and edits like the
// grid's own delegate otherwise. An editor emptied by a refused input (an input method's commit
// of what no size is) writes nothing: the old value stays.
class SizeCellDelegate : public QStyledItemDelegate {
public:
    SizeCellDelegate(QAbstractItemDelegate* base, QObject* parent) : QStyledItemDelegate(parent), base_(base) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        base_->paint(p, option, index);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = base_->createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setValidator(new DigitsValidator(line));
            line->installEventFilter(new RangeGuard(line));
            connect(line, &QLineEdit::inputRejected, line, [line] { line->setProperty(kRefused, true); });
            connect(line, &QLineEdit::textEdited, line, [line] { line->setProperty(kRefused, false); });
        }
        return editor;
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && line->text().isEmpty() && line->property(kRefused).toBool())
            return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override
    {
        base_->updateEditorGeometry(editor, option, index);
    }

private:
    static constexpr const char* kRefused = "refusedLastInput";
    QAbstractItemDelegate* base_;
};

}   // namespace

QStyledItemDelegate* NewSizeCellDelegate(QAbstractItemDelegate* base, QObject* parent)
{
    return new SizeCellDelegate(base, parent);
}
