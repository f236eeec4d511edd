#include "app/SystemSettings.h"

#include "engine/Engine.h"
#include "engine/SystemSettingsRow.h"
#include "foundation/LoggedCall.h"

bool InitSystem()
{
    DisplaySettings& d = gDisplay();
    SystemSettingsRow row{gEngine().Settings, d.GuideLine, d.SlitLine, d.DisplaySize, d.DisplayListCount};
    const bool read = RunLogged(QStringLiteral("frmTavo"), "InitSystem", [&] { ReadSystemSettings(row); });
    // After a column that failed, those read before it are loaded all the same.
    gEngine().Settings = row.settings;
    d = {row.GuideLine, row.SlitLine, row.DisplaySize, row.DisplayListCount};
    return read;
}
