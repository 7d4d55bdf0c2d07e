#pragma once
#include "app/LayerFigures.h"

#include <QDockWidget>
#include <string>
#include <utility>
#include <vector>

class CLayerNavigator;
class QTreeWidget;

// The layer information: the open file (kind, layers, box, thickness), the
// layer shown (height, contours; for SPF layers the scan vectors, the
// laser-on and the jump length) and the warnings the reading gave.
class CLayerInfoDock : public QDockWidget {
    Q_OBJECT
public:
    CLayerInfoDock(CLayerNavigator& navigator, QWidget* parent = nullptr);

    void Refresh();

    // The rows shown, label and value, in order (the warnings' lines follow
    // their row with an empty label).
    std::vector<std::pair<std::string, std::string>> Rows() const;
    // The value of the row labelled with the text of key; empty when none.
    std::string Value(const char* key) const;

    // The rows of a set of figures.
    static std::vector<std::pair<std::string, std::string>> RowsOf(const CLayerFigures& f);

private:
    CLayerNavigator& m_navigator;
    QTreeWidget* m_tree;
};
