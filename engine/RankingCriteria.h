#pragma once
// The criteria that rank the patterns of a computation, in one table: each one's bit in
// SortKeyFlags, its text (as the settings dialog lists it and 並び替え項目 stores it, after a
// comma each) and what every used sheet adds to a pattern's priority key. The settings dialog,
// SortKeyFlagsOf and PriorityKey all read this table: a new criterion is one row here and its case
// of SheetTerm in PriorityKey (PatternRows.cpp).
#include <QString>
#include <QStringView>
#include <cstdint>

// What each used sheet appends to the priority key for a criterion.
enum class SheetTerm {
    Fragments,   // the sheet's own 平方数, "000"
    UsedSum,     // the running sum of 使用率 up to this sheet, "000.00"
    KerfSum,     // the running sum of 切代率, "000.00"
    OffcutSum,   // the running sum of 端材率, "000.00"
};

struct RankingCriterion {
    int16_t bit;            // its bit in SortKeyFlags
    const char16_t* text;   // its name in the settings dialog and in 並び替え項目
    SheetTerm term;
};

// In the order the settings dialog lists them.
inline constexpr RankingCriterion kRankingCriteria[] = {
    {1, u"欠片（穴）の少ない順", SheetTerm::Fragments},
    {2, u"使用材の少ない順", SheetTerm::UsedSum},
    {4, u"切代の少ない順", SheetTerm::KerfSum},
    {8, u"端材の少ない順", SheetTerm::OffcutSum},
};

// Each criterion has a bit of its own.
consteval bool RankingBitsDistinct()
{
    int16_t seen = 0;
    for (const RankingCriterion& c : kRankingCriteria) {
        if (c.bit <= 0 || (c.bit & (c.bit - 1)) != 0 || (seen & c.bit) != 0)
            return false;
        seen = int16_t(seen | c.bit);
    }
    return true;
}
static_assert(RankingBitsDistinct());

// The bit of the criterion whose sheets add term.
constexpr int16_t RankingBit(SheetTerm term)
{
    for (const RankingCriterion& c : kRankingCriteria)
        if (c.term == term)
            return c.bit;
    return 0;
}

// The criterion named text, or nullptr.
const RankingCriterion* RankingCriterionNamed(QStringView text);

// The bit set of the criteria named in a ",criterion,criterion" list (the text before the first
// comma is ignored, unknown pieces add nothing).
int16_t SortKeyFlagsOf(const QString& sortKeyList);
