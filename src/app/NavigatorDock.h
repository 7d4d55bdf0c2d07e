#pragma once
#include <QDockWidget>

class CLayerNavigator;
class QLabel;
class QSlider;
class QSpinBox;

// The layer navigator: a slider and a spin box over the layers of the open
// file, the layer's height beside them. Moving either jumps to that layer;
// both follow the layer shown (also while a preview steps, when they are
// greyed).
class CNavigatorDock : public QDockWidget {
    Q_OBJECT
public:
    CNavigatorDock(CLayerNavigator& navigator, QWidget* parent = nullptr);

    // Takes the navigator's file, layer and whether it may jump now.
    void Refresh();
    // Only whether it may jump now (a preview started or stopped).
    void UpdateEnabled();

    QSlider* Slider() const { return m_slider; }
    QSpinBox* SpinBox() const { return m_spin; }
    QString HeightText() const;
    QString CountText() const;

private:
    void Jump(int layer);

    CLayerNavigator& m_navigator;
    QSlider* m_slider;
    QSpinBox* m_spin;
    QLabel* m_count;
    QLabel* m_height;
    bool m_updating = false;
};
