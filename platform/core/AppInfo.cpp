/*
 * Answers the program folder and the executable's name. A value set through SetAppPath or
 * SetAppExeName wins; otherwise the running QCoreApplication answers; without one, the
 * /proc/self/exe link is resolved. The lock path joins the two answers.
 */
#include "platform/core/AppInfo.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
// Function-local statics exist from their first call on, whatever order other statics are built
// in.
QString& pathOverride()
{
    static QString s;
    return s;
}
QString& nameOverride()
{
    static QString s;
    return s;
}
}   // namespace

QString AppPath()
{
    if (!pathOverride().isEmpty())
        return pathOverride();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString AppExeName()
{
    if (!nameOverride().isEmpty())
        return nameOverride();
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).completeBaseName();
}

QString AppLockPath() { return AppPath() + QLatin1Char('/') + AppExeName() + QStringLiteral(".lock"); }

void SetAppPath(const QString& folder) { pathOverride() = folder; }
void SetAppExeName(const QString& name) { nameOverride() = name; }
