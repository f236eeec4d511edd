#pragma once
// The one event filter of a kind on the application, which sees every event of every window
// first: made and installed at the first call, kept for the application's life (nullptr before
// the application object exists). The filter is constructed with the application as its parent.
#include <QApplication>

template <class Filter>
Filter* ApplicationFilter()
{
    static Filter* filter = nullptr;
    if (!filter && qApp) {
        filter = new Filter(qApp);
        qApp->installEventFilter(filter);
    }
    return filter;
}
