#pragma once
#include "strategy/ScanStrategy.h"

#include <QGroupBox>
#include <string>

class QLineEdit;
class QRadioButton;
class QWidget;

// The "Scan strategy" section of the export options: hatch angle and
// rotation per layer, stripes, chessboard islands, generated contour scans
// and the hatch inset. The fields start from the defaults of CScanStrategy
// (the classic hatching); the ranges and refusals are the core's.
class CScanStrategyPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit CScanStrategyPanel(QWidget* parent = nullptr);

    // What the fields give: the strategy, or the refusal of the first field
    // that is no number or out of range (in the chosen language) and that field.
    struct CReading {
        CScanStrategy strategy;
        std::string refusal;
        QWidget* field = nullptr;
        bool Ok() const { return refusal.empty(); }
    };
    CReading Read() const;
    // Read, telling the user of a refusal and putting the focus on its
    // field; false then.
    bool Take(CScanStrategy& strategy);
    // Fills the fields.
    void SetStrategy(const CScanStrategy& strategy);

    QLineEdit* m_angle;
    QLineEdit* m_rotate;
    QLineEdit* m_stripeWidth;
    QLineEdit* m_stripeOverlap;
    QLineEdit* m_islandSize;
    QLineEdit* m_islandOverlap;
    QLineEdit* m_islandShift;
    QLineEdit* m_passes;
    QLineEdit* m_offset;
    QLineEdit* m_spacing;
    QLineEdit* m_inset;
    QRadioButton* m_before;
    QRadioButton* m_after;

signals:
    // A field was edited or the contour order chosen.
    void Changed();

private:
    // The field a refusal of CScanStrategy::Validate names.
    QWidget* FieldOf(std::string_view refusalKey) const;
};
