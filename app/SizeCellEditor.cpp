#include "app/SizeCellEditor.h"

#include "platform/core/NumberChars.h"
#include "platform/gui/Events.h"
#include "platform/gui/InputNote.h"
#include "platform/gui/TypingLimit.h"
#include "ui/NumberRange.h"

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

// What the editor takes as it is typed, pasted or set: digits, full-width ones turned
// half-width, and the blanks and line end around a pasted value (a spreadsheet cell's copy)
// dropped; a number past the range (a paste: LimitTyping has refused what was typed) becomes the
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

// The editor takes whole numbers (DigitsValidator, LimitTyping); it paints and edits like the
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
            // A digit typed or composed that would take the number past the range is refused.
            LimitTyping(
                line,
                [](const QString& text) {
                const std::optional<int> n = WholeNumber(text);
                return !n || *n <= kMaxSize;   // what is no number is the validator's to refuse
                },
                [line] { sayBeyondRange(line); });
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
