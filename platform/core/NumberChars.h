#pragma once
// Number texts as they are typed: the full-width digits, signs, point and comma that an input
// method commits (and a paste may bring) read as their half-width forms, so that a number box,
// a grid cell and the value conversions take "４５０" as 450.
#include <QString>

// Full-width digits, signs, point and comma as their half-width forms; every other character
// as it is.
QString HalfWidthNumberText(QString typed);
