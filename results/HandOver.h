#pragma once
// What the main window hands the detail window: everything the window reads besides the pattern
// tables and the display settings (DisplaySettings.h).
//
//   gJobFacts()   the facts of the computation or recall whose patterns the pattern tables hold:
//                 the cell size, the kerf, the cutting settings, the stock kinds and the part
//                 kinds. The main window fills it (JobFactsOf its engine) whenever it lists new
//                 patterns, after a computation and after a recall; the settings dialog's closing
//                 renews the two cutting settings (the window follows the settings in force, as
//                 the list's thumbnails do).
//   gSelection()  the list row and column chosen, set by each hand-over; the window then moves
//                 its sheet.
//
// Neither is read anywhere else: a window opened from a hand-over alone shows what it was handed.
#include "engine/SheetScene.h"

#include <cstdint>
#include <vector>

class Engine;

struct ListSelection {
    int32_t patternNo = 0;    // SelPatternNo
    int32_t listNo = 0;       // SelListNo
    int16_t sheetCount = 0;   // SelSheetCount (母材使用数)
    int16_t lastSheet = 0;    // the largest 連番 of a used sheet of the pattern
    int16_t sheet = 0;        // SelSheet: the clicked sheet (1 for the text column), at most the
                              // larger of sheetCount and lastSheet
    bool valid() const { return patternNo != 0 && listNo != 0 && sheetCount != 0; }
};

// One part kind as the sheet grid shows it: "pieces/quantity" on the part's colour.
struct JobPart {
    int16_t quantity = 0;   // 数
    int32_t color = 0;      // 色値
};

struct JobFacts {
    int16_t unit = 0;                // input units per cell (0: no job)
    int16_t kerfWidth = 0;           // 0: thin outlines between the pieces instead of kerf bands
    int32_t kerfColor = 0;           // the colour of those outlines
    int16_t cutPosition = 0;         // 切取位置: kCutLeft, kCutTop (the guide line, the part grid's order)
    int16_t slitMode = 0;            // スリット: kSlitNone, kSlitHorizontal, kSlitVertical
    std::vector<SheetStock> stock;   // stock[i] is 母材番号 i + 1: 長さ and 幅 in cells, 色値
    std::vector<JobPart> parts;      // parts[i] is 部材番号 i + 1

    int16_t partCount() const { return int16_t(parts.size()); }
    // The stock kind of a 母材番号; all zero for no such kind.
    SheetStock stockOf(int16_t stockNo) const;
    // The part kind of a 部材番号; all zero for no such kind.
    JobPart part(int16_t partNo) const;
};

// The facts of the job an engine holds: its tables as a computation or a recall left them.
JobFacts JobFactsOf(const Engine& engine);

// SelPatternNo, SelListNo, SelSheetCount and SelSheet.
ListSelection& gSelection();
// The job whose patterns the window shows.
JobFacts& gJobFacts();
