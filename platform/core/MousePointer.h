#pragma once
// The mouse pointer values of the forms run time that the program sets: the default pointer and
// the hourglass. Widget-free, so that the engine sets the pointer through its host as a window
// or a report does.

enum MousePointerValue { vbDefault = 0, vbHourglass = 11 };
