#pragma once

#include <QWidget>

namespace zoradoza {

class HomeState;

// The body of one tab of the home screen. Created when its tab is selected and redrawn in place
// from the state after every change.
class TabBody : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    // Shows the state's current reading; only called while a reading is held.
    virtual void sync(const HomeState &state) = 0;
};

} // namespace zoradoza
