#pragma once
#include "job/ExportOptions.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

// The export options: hatch space, connected hatches, scan orientation,
// contour option and path strategy.
class CSpfOutPutFormat : public QDialog {
    Q_OBJECT
public:
    // hasContourFiles: contour files are loaded, so contours can be scanned
    // first or last. The fields start from the export's defaults.
    explicit CSpfOutPutFormat(bool hasContourFiles, QWidget* parent = nullptr);
    void accept() override;
    // The options as the dialog holds them.
    CExportOptions Options() const;

    bool m_hasContourFiles = false;
    int m_pathStrategy = CExportOptions{}.pathStrategy;
    int m_contourOption = CExportOptions{}.contourOption;
    int m_orientation = CExportOptions{}.orientation;
    float m_hatchSpace = CExportOptions{}.hatchSpace;
    int m_connectHatches = CExportOptions{}.connectHatches;

    QLineEdit* m_space;
    QCheckBox* m_connect;
    QRadioButton* m_orient[3];
    QRadioButton* m_contour[3];
    QRadioButton* m_strategy[4];   // codes 1 to 4
};
