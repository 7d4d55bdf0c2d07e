#pragma once
#include <QDockWidget>

class CVemoDoc;

// The colours of the view: outer contours, holes, hatch vectors, jump
// tracks, the path start mark, the part centre marker and the machine
// origin, each beside its name, in the colours chosen at the moment.
class CLegendDock : public QDockWidget {
    Q_OBJECT
public:
    CLegendDock(const CVemoDoc& doc, QWidget* parent = nullptr);
};
