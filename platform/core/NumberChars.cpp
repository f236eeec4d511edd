/*
 * Maps full-width digits, plus, minus, point and comma, and also U+2212, to ASCII one character at
 * a time, so the length never changes.
 */
#include "platform/core/NumberChars.h"

QString HalfWidthNumberText(QString s)
{
    for (QChar& c : s) {
        const ushort u = c.unicode();
        if (u >= 0xFF10 && u <= 0xFF19)
            c = QChar(u - 0xFF10 + '0');
        else if (u == 0xFF0B)
            c = QLatin1Char('+');
        else if (u == 0xFF0D || u == 0x2212)
            c = QLatin1Char('-');
        else if (u == 0xFF0E)
            c = QLatin1Char('.');
        else if (u == 0xFF0C)
            c = QLatin1Char(',');
    }
    return s;
}
