/*
 * Each accessor returns one function-local static, built on its first call.
 */
#include "results/DisplaySettings.h"
#include "results/HandOver.h"

DisplaySettings& gDisplay()
{
    static DisplaySettings d;
    return d;
}

ListSelection& gSelection()
{
    static ListSelection s;
    return s;
}

JobFacts& gJobFacts()
{
    static JobFacts j;
    return j;
}
