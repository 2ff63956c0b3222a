#pragma once

#include <QObject>

namespace widgets {

// Takes the program's windows off the taskbar as soon as it is created, for
// as long as the program runs; destroying it changes nothing.
class TNoTaskIcon : public QObject {
    Q_OBJECT

public:
    explicit TNoTaskIcon(QObject* owner);
};

} // namespace widgets
