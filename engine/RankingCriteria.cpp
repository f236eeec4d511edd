/*
 * Looks criteria up by their text in kRankingCriteria and sums the bits of the named ones.
 */
#include "engine/RankingCriteria.h"

#include <QStringList>

const RankingCriterion* RankingCriterionNamed(QStringView text)
{
    for (const RankingCriterion& c : kRankingCriteria)
        if (text == QStringView(c.text))
            return &c;
    return nullptr;
}

int16_t SortKeyFlagsOf(const QString& sortKeyList)
{
    const QStringList items = sortKeyList.split(QLatin1Char(','));
    int16_t flags = 0;
    // Starts at 1: ",a,b" splits into an empty first item, then the names.
    for (qsizetype i = 1; i < items.size(); ++i)
        if (const RankingCriterion* c = RankingCriterionNamed(items[i]))
            flags = int16_t(flags + c->bit);
    return flags;
}
