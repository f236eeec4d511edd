#pragma once
// The one row of システム設定 in the working database, read for the main window and for the headless
// runs alike: the settings a computation reads and the four columns of the display, which the
// engine reads with them and leaves to the windows (results/DisplaySettings.h).
#include "engine/EngineTypes.h"

#include <cstdint>

struct SystemSettingsRow {
    SystemSettings settings;
    int16_t GuideLine = 0;          // 切取補助線
    int16_t SlitLine = 0;           // スリット線
    int16_t DisplaySize = 0;        // 表示サイズ
    int16_t DisplayListCount = 0;   // 表示リスト
};

// Reads the row of the connected working database into row, column by column in the table's order
// (a NULL reads as 0): false, row as it was, when the table has no row. A column that cannot be
// read throws (DbError), with the columns before it read into row.
bool ReadSystemSettings(SystemSettingsRow& row);
