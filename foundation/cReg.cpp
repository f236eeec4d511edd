/*
 * Reads and writes the registry through the reg layer, using text paths of the form
 * root\key\...\value. ParseRegPath turns such a path into a root index, a key path and a value
 * name, and the path-based methods each start from it. The VBLocalReg methods work on a fixed area
 * under the current user, application\section, and refuse blank names. No state is kept between
 * calls.
 */
#include "foundation/cReg.h"

#include "platform/core/Registry.h"

#include <cmath>

namespace {

// Where the forms run time keeps the per-user program settings.
const QString kVBSettings = QStringLiteral("Software\\VB and VBA Program Settings");

// vbKey("App", "Main") gives the settings key followed by "\App\Main"; without a section it gives
// the application's own key.
QString vbKey(const QString& application, const QString& section = QString())
{
    QString k = kVBSettings + QLatin1Char('\\') + application;
    if (!section.isEmpty())
        k += QLatin1Char('\\') + section;
    return k;
}

// Trims blanks (spaces only) at both ends.
QString trimBlanks(const QString& s)
{
    // Only the space character is removed; tabs and other white space stay.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

// Cuts at the first NUL and trims.
QString cutAtNul(const QString& s)
{
    const qsizetype nul = s.indexOf(QChar(0));
    return trimBlanks(nul >= 0 ? s.left(nul) : s);
}

// Everything before the last "\" (empty text when there is none).
QString parentPath(const QString& s)
{
    const qsizetype i = s.lastIndexOf(QLatin1Char('\\'));
    return i < 0 ? QString() : s.left(i);
}

// Everything after the last delimiter; when the text ends with it, the element before it.
QString lastField(const QString& s, QChar delimiter)
{
    // lastField("a\b\", '\') gives b, and lastField("abc", '\') gives abc.
    QString t = s;
    if (t.endsWith(delimiter))
        t.chop(1);
    const qsizetype i = t.lastIndexOf(delimiter);
    return i < 0 ? t : t.mid(i + 1);
}

// A name made only of white space is refused like an empty one.
bool validName(const QString& s) { return !s.trimmed().isEmpty(); }

}   // namespace

// With count >= 0 it pops count + 1 tokens and returns the last. For example, text "a,b,c" with
// delimiters "," and count 1 pops a, then b, returns b and leaves c. With a negative count one
// token is popped.
QString cReg::PopToken(QString& text, const QString& delimiters, int count, bool anyCharacter)
{
    if (count >= 0) {
        QString token;
        for (int i = 0; i <= count; ++i)
            token = PopToken(text, delimiters, -1, anyCharacter);
        return token;
    }
    // With anyCharacter false the whole delimiters string is one separator, and an empty string
    // never matches. With true the earliest position of any of its characters wins.
    auto find = [&]() -> qsizetype {
        if (!anyCharacter)
            return delimiters.isEmpty() ? -1 : text.indexOf(delimiters);
        qsizetype best = -1;
        for (QChar c : delimiters) {
            const qsizetype p = text.indexOf(c);
            if (p >= 0 && (best < 0 || p < best))
                best = p;
        }
        return best;
    };
    qsizetype pos = find();
    // Each pass removes one character, so a run of delimiters at the start, such as "\\a", is
    // skipped before the token is taken.
    while (pos == 0) {   // leading delimiters are skipped
        text.remove(0, 1);
        pos = find();
    }
    // When no delimiter is left, the whole rest is the token and text becomes empty.
    if (pos < 0) {
        QString token = text;
        text.clear();
        return token;
    }
    QString token = text.left(pos);
    text = text.mid(pos + 1);
    return token;
}

// "HKEY_LOCAL_MACHINE\Software\App\Ver" gives root 2, key path Software\App and value name Ver.
// One leading "\" is dropped first, and the root name is compared with case.
cReg::RegPath cReg::ParseRegPath(const QString& path)
{
    static const char* const roots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",     "HKEY_LOCAL_MACHINE",
                                        "HKEY_USERS",        "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG",
                                        "HKEY_DYN_DATA"};
    QString text = trimBlanks(path);
    if (text.startsWith(QLatin1Char('\\')))
        text.remove(0, 1);
    const QString rootName = PopToken(text, QStringLiteral("\\"), -1, true);
    RegPath r;
    r.root = -1;
    for (int i = 0; i < 7; ++i)
        if (rootName == QLatin1String(roots[i]))
            r.root = i;
    // An unknown first element sets the root to index 1 (HKEY_CURRENT_USER in the list) and is put
    // back in front of the key. So "Software\App\Ver" gives the same key and value as the path
    // with that root written out.
    if (r.root < 0) {
        r.root = 1;
        text = rootName + QLatin1Char('\\') + text;
    }
    r.keyPath = parentPath(text);
    r.valueName = lastField(text, QLatin1Char('\\'));
    // The value name "(標準)" selects the key's unnamed value.
    if (r.valueName == QStringLiteral("(標準)"))
        r.valueName.clear();
    return r;
}

QString cReg::GetRegStr(const QString& path) const
{
    const RegPath p = ParseRegPath(path);
    const auto v = reg::QueryValue(reg::Root(p.root), p.keyPath, p.valueName);
    if (!v)
        return QString();
    // A string value is cut at its first NUL and stripped of spaces. A DWORD is shown signed, so
    // 0xFFFFFFFF reads as -1. A missing value or any other type gives "".
    if (v->type == reg::kRegSz)
        return cutAtNul(v->text);
    if (v->type == reg::kRegDword)
        return cutAtNul(QString::number(int32_t(v->number)));
    return QString();
}

void cReg::SetReg(const QString& path, const QString& value) const
{
    const RegPath p = ParseRegPath(path);
    // The key is created first, so SetReg also works on a key that does not exist yet; if creation
    // fails, nothing is written.
    if (reg::CreateKey(reg::Root(p.root), p.keyPath))
        reg::SetValue(reg::Root(p.root), p.keyPath, p.valueName, reg::Value::String(value));
}

void cReg::SetRegDWORD(const QString& path, const QString& value) const
{
    const RegPath p = ParseRegPath(path);
    // Unlike SetReg, this never creates the key.
    if (!reg::KeyExists(reg::Root(p.root), p.keyPath))
        return;
    bool ok = false;
    const double d = value.trimmed().toDouble(&ok);
    if (!ok || d < -2147483648.0 || d > 2147483647.0)
        return;   // not a 32-bit number: nothing is written
    // The range is checked before rounding. nearbyint uses the current rounding mode, which rounds
    // to nearest even by default, so "2.5" stores 2. A negative value is stored in two's
    // complement: "-1" becomes 0xFFFFFFFF.
    reg::SetValue(reg::Root(p.root), p.keyPath, p.valueName, reg::Value::Dword(uint32_t(int32_t(std::nearbyint(d)))));
}

bool cReg::DeleteKey(const QString& path) const
{
    const RegPath p = ParseRegPath(path);
    // The last element names the key itself.
    const QString key = p.keyPath.isEmpty() ? p.valueName : p.keyPath + QLatin1Char('\\') + p.valueName;
    return reg::DeleteKey(reg::Root(p.root), key);
}

int32_t cReg::EnumKey(const QString& path, std::vector<QString>& names) const
{
    const RegPath p = ParseRegPath(path);
    const QString key = p.keyPath.isEmpty() ? p.valueName : p.keyPath + QLatin1Char('\\') + p.valueName;
    if (!reg::KeyExists(reg::Root(p.root), key))
        return 0;
    // Names are collected apart, so names keeps its old contents when the key is missing or has no
    // subkeys; both of those cases return 0.
    std::vector<QString> found;
    // Indices are tried upward until reg::EnumKey returns none, and each name is cut at its first
    // NUL.
    for (int i = 0;; ++i) {
        const auto name = reg::EnumKey(reg::Root(p.root), key, i);
        if (!name)
            break;
        const qsizetype nul = name->indexOf(QChar(0));
        found.push_back(nul >= 0 ? name->left(nul) : *name);
    }
    if (found.empty())
        return 0;
    names = std::move(found);
    return int32_t(names.size());
}

QString cReg::GetVBLocalReg(const QString& application, const QString& section, const QString& key) const
{
    if (!validName(application) || !validName(section) || !validName(key))
        return QString();
    const auto v = reg::QueryValue(reg::Root::CurrentUser, vbKey(application, section), key);
    // Only a string value counts; a value of another type reads as "".
    return v && v->type == reg::kRegSz ? v->text : QString();
}

bool cReg::GetVBLocalRegAll(const QString& application, const QString& section,
                            std::vector<std::pair<QString, QString>>& settings) const
{
    if (!validName(application) || !validName(section))
        return false;
    // settings is cleared only after the names pass validation. True is returned even when the
    // section key is missing, with settings left empty. Unnamed and non-string values are skipped.
    settings.clear();
    if (const auto values = reg::EnumValues(reg::Root::CurrentUser, vbKey(application, section)))
        for (const auto& [name, v] : *values)
            if (v.type == reg::kRegSz && !name.isEmpty())
                settings.emplace_back(name, v.text);
    return true;
}

bool cReg::SetVBLocalReg(const QString& application, const QString& section, const QString& key,
                         const QString& value) const
{
    if (!validName(application) || !validName(section) || !validName(key))
        return false;
    const QString k = vbKey(application, section);
    // The application and section keys are created as needed before the value is written.
    return reg::CreateKey(reg::Root::CurrentUser, k) &&
           reg::SetValue(reg::Root::CurrentUser, k, key, reg::Value::String(value));
}

bool cReg::DeleteVBLocalRegAll(const QString& application) const
{
    // Removes the application's key together with every section and value under it.
    return validName(application) && reg::DeleteTree(reg::Root::CurrentUser, vbKey(application));
}

bool cReg::DeleteVBLocalRegSection(const QString& application, const QString& section) const
{
    return validName(application) && validName(section) &&
           reg::DeleteTree(reg::Root::CurrentUser, vbKey(application, section));
}

bool cReg::DeleteVBLocalRegKey(const QString& application, const QString& section, const QString& key) const
{
    return validName(application) && validName(section) && validName(key) &&
           reg::DeleteValue(reg::Root::CurrentUser, vbKey(application, section), key);
}
