/*
 * Translates between Qt key events and the numeric key codes and Shift mask that KeyDown handlers
 * see, and parses the comma-separated key lists of the input controls. Two tables drive it: kNames
 * maps the names used in key lists to codes, and kPairs maps Qt keys to codes in both directions.
 * Letters, digits and function keys are not in the tables and are computed from their ranges.
 * ParseKeyList feeds KeyListContains, and MakeKeyEvent builds a synthetic event from QtKeyOf and
 * QtModifiersOf.
 */
#include "platform/gui/Keys.h"

#include <QKeyEvent>
#include <QStringList>

namespace {

struct Named {
    const char* name;
    int code;
};
// Several names share one code ("ENTER" and "RETURN" are both 13, "DEL" and "DELETE" both 46), so
// this table is only read from name to code.
const Named kNames[] = {
    {"ENTER", 13}, {"RETURN", 13}, {"TAB", 9},   {"ESC", 27},      {"ESCAPE", 27}, {"UP", 38},   {"DOWN", 40},
    {"LEFT", 37},  {"RIGHT", 39},  {"HOME", 36}, {"END", 35},      {"PGUP", 33},   {"PGDN", 34}, {"INSERT", 45},
    {"INS", 45},   {"DELETE", 46}, {"DEL", 46},  {"BACKSPACE", 8}, {"BS", 8},      {"BKSP", 8},  {"SPACE", 32},
    {"F1", 112},   {"F2", 113},    {"F3", 114},  {"F4", 115},      {"F5", 116},    {"F6", 117},  {"F7", 118},
    {"F8", 119},   {"F9", 120},    {"F10", 121}, {"F11", 122},     {"F12", 123},
};

struct Pair {
    int qt;
    int vb;
};
// Two Qt keys give 9 (Tab, Backtab) and two give 13 (Return, Enter); going back from a code,
// QtKeyOf takes the first match, so 9 becomes Key_Tab.
const Pair kPairs[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},       {Qt::Key_Backtab, 9}, {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},    {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},    {Qt::Key_Escape, 27}, {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},    {Qt::Key_Home, 36},   {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},       {Qt::Key_Right, 39},    {Qt::Key_Down, 40},   {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46},
};

int codeOfName(const QString& name)
{
    const QString upper = name.toUpper();
    for (const Named& n : kNames)
        if (upper == QLatin1String(n.name))
            return n.code;
    // A single letter or digit stands for itself, upper-cased: "a" gives 65; any other single
    // character gives 0.
    if (name.size() == 1) {
        const QChar c = name[0].toUpper();
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return c.unicode();
    }
    // 0 marks an unknown name; ParseKeyList drops such items.
    return 0;
}

}   // namespace

int VbKeyCode(int key)
{
    for (const Pair& p : kPairs)
        if (p.qt == key)
            return p.vb;
    // Qt's F keys are consecutive, so Key_F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    // Qt::Key_A is 'A' and Qt::Key_0 is '0', so these keys pass through unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;   // the same codes
    return 0;
}

int VbKeyCode(const QKeyEvent* e) { return VbKeyCode(e->key()); }

int VbShiftState(Qt::KeyboardModifiers m)
{
    // Each modifier is one bit: Ctrl+Alt gives 2 | 4 = 6.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

int VbShiftState(const QKeyEvent* e)
{
    return VbShiftState(e->modifiers()) | (e->key() == Qt::Key_Backtab ? vbShiftMask : 0);
}

Qt::Key QtKeyOf(int code)
{
    if (code == 13)
        return Qt::Key_Return;
    for (const Pair& p : kPairs)
        if (p.vb == code)
            return Qt::Key(p.qt);
    // 112 to 135 are F1 to F24, the inverse of VbKeyCode's range.
    if (code >= 112 && code <= 135)
        return Qt::Key(Qt::Key_F1 + (code - 112));
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return Qt::Key(code);
    return Qt::Key_unknown;
}

Qt::KeyboardModifiers QtModifiersOf(int shift)
{
    Qt::KeyboardModifiers m;
    if (shift & 1)
        m |= Qt::ShiftModifier;
    if (shift & 2)
        m |= Qt::ControlModifier;
    if (shift & 4)
        m |= Qt::AltModifier;
    return m;
}

QKeyEvent MakeKeyEvent(int type, int code, int shift)
{
    QString text;
    // A letter types text only without Ctrl or Alt (bits 2 and 4), lower case unless Shift: code
    // 65 with shift 0 gives "a", with shift 1 "A". Digits and space type themselves whatever the
    // modifiers, Enter types "\r", and every other key types nothing.
    if (code >= 'A' && code <= 'Z' && !(shift & 6))
        text = QChar(shift & 1 ? code : code + 32);
    else if ((code >= '0' && code <= '9') || code == ' ')
        text = QChar(code);
    else if (code == 13)
        text = QStringLiteral("\r");
    return QKeyEvent(QEvent::Type(type), QtKeyOf(code), QtModifiersOf(shift), text);
}

std::vector<KeyStroke> ParseKeyList(const QString& keys)
{
    std::vector<KeyStroke> out;
    // Empty items, as in "{F2},,{F3}", are skipped.
    for (QString item : keys.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        item = item.trimmed();
        KeyStroke k;
        // The loop stops with one character left, so a lone "+" is kept as a key name, which
        // codeOfName does not know, and the item is dropped; "^+{F2}" gives shift 3 and code 113.
        while (!item.isEmpty() && QStringLiteral("+^%").contains(item[0]) && item.size() > 1) {
            k.shift |= item[0] == QLatin1Char('+') ? 1 : item[0] == QLatin1Char('^') ? 2 : 4;
            item.remove(0, 1);
        }
        // Braces are optional: "{Enter}" and "Enter" give the same stroke.
        if (item.startsWith(QLatin1Char('{')) && item.endsWith(QLatin1Char('}')))
            item = item.mid(1, item.size() - 2);
        k.keyCode = codeOfName(item);
        if (k.keyCode)
            out.push_back(k);
    }
    return out;
}

bool KeyListContains(const QString& keys, int keyCode, int shift)
{
    // Only the three modifier bits are compared, and the match needs exactly the same set:
    // "{Enter}" does not match Shift+Enter.
    const KeyStroke wanted{keyCode, shift & 7};
    for (const KeyStroke& k : ParseKeyList(keys))
        if (k == wanted)
            return true;
    return false;
}

// Relies on Qt's enumeration placing Shift, Control, Meta, Alt, Caps Lock, Num Lock and Scroll
// Lock in one contiguous block.
bool IsModifierKey(int qtKey) { return qtKey >= Qt::Key_Shift && qtKey <= Qt::Key_ScrollLock; }
