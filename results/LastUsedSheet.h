#pragma once
// The largest 連番 of a used sheet (使用面積 <> 0) in パターン母材: of one pattern, or of every
// pattern stored. Sheets are addressed by 連番, which also counts a sheet that received nothing, so
// whatever bounds sheets (the list's sheet columns and its hand-over, the detail window's sheet
// range) asks this rather than 母材使用数. Read by the pattern list, the main window after a recall
// and the detail window.
#include <cstdint>
#include <optional>

// 0 when there is no used sheet. A failing lookup throws; the caller's net logs it.
int16_t LastUsedSheet(std::optional<int32_t> patternNo = std::nullopt);
