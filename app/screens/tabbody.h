#pragma once

#include <QWidget>

namespace zoradoza {

// The body of one tab of the home screen. Created when its tab is selected, with the parts of
// the monitor it shows; the home screen has it redraw in place after every change of the monitor.
class TabBody : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    // Shows what it reads now; only called while the loop holds a reading.
    virtual void sync() = 0;
};

} // namespace zoradoza
